#!/usr/bin/env python3
"""A bad network between two machines on loopback: forwards UDP datagrams
between the first client that writes to LISTEN_PORT and 127.0.0.1:TARGET_PORT,
dropping LOSS % (10), doubling 5 %, and delaying each by MIN_MS-MAX_MS
(50-150, so that some overtake others). Ends by itself once nothing has
passed for LIFETIME seconds, so a slow run never outlives it. Says "relaying"
on stderr once it listens, with its port (one the system picks for LISTEN_PORT
0, which no other test can take meanwhile). SEED makes one run's faults differ
from another's.

    udp_relay.py LISTEN_PORT TARGET_PORT [LIFETIME [LOSS [MIN_MS MAX_MS [SEED]]]]
"""
import heapq
import random
import select
import socket
import sys
import time

listen_port, target_port = int(sys.argv[1]), int(sys.argv[2])
lifetime = float(sys.argv[3]) if len(sys.argv) > 3 else 30.0
loss = float(sys.argv[4]) / 100 if len(sys.argv) > 4 else 0.10
delay = (float(sys.argv[5]) / 1000, float(sys.argv[6]) / 1000) if len(sys.argv) > 6 else (0.05, 0.15)
rng = random.Random(int(sys.argv[7]) if len(sys.argv) > 7 else 17)

front = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
front.bind(("127.0.0.1", listen_port))
back = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
back.bind(("127.0.0.1", 0))
target = ("127.0.0.1", target_port)
print("relaying %d to %d" % (front.getsockname()[1], target_port), file=sys.stderr, flush=True)
client = None
queue = []  # (due, seq, socket, data, address)
seq = 0
idle_until = time.monotonic() + lifetime


def schedule(sock, data, address):
    global seq
    if rng.random() < loss:
        return
    for _ in range(2 if rng.random() < 0.05 else 1):
        seq += 1
        heapq.heappush(queue, (time.monotonic() + rng.uniform(*delay), seq, sock, data, address))


while time.monotonic() < idle_until:
    timeout = max(0.0, queue[0][0] - time.monotonic()) if queue else 0.1
    ready, _, _ = select.select([front, back], [], [], min(timeout, 0.1))
    for sock in ready:
        data, address = sock.recvfrom(65536)
        idle_until = time.monotonic() + lifetime
        if sock is front:
            client = client or address
            if address == client:
                schedule(back, data, target)
        elif client:
            schedule(front, data, client)
    now = time.monotonic()
    while queue and queue[0][0] <= now:
        _, _, sock, data, address = heapq.heappop(queue)
        sock.sendto(data, address)
