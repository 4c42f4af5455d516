#!/usr/bin/env python3
"""A bad network between two machines on loopback: forwards UDP datagrams
between the first client that writes to LISTEN_PORT and 127.0.0.1:TARGET_PORT,
dropping LOSS % (10), doubling 5 %, and delaying each by MIN_MS-MAX_MS
(50-150, so that some overtake others). Ends by itself once nothing has
passed for LIFETIME seconds, so a slow run never outlives it. Says "relaying"
on stderr once it listens, with its port (one the system picks for LISTEN_PORT
0, which no other test can take meanwhile). SEED makes one run's faults differ
from another's. RULE "firstacks" also drops, from the client's side, the
acknowledgement of the target's connection reply and the next two datagrams
that carry acknowledgements alone: the handshake's unluckiest losses.

    udp_relay.py LISTEN_PORT TARGET_PORT [LIFETIME [LOSS [MIN_MS MAX_MS [SEED [RULE]]]]]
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
rule = sys.argv[8] if len(sys.argv) > 8 else ""

front = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
front.bind(("127.0.0.1", listen_port))
back = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
back.bind(("127.0.0.1", 0))
target = ("127.0.0.1", target_port)
print("relaying %d to %d" % (front.getsockname()[1], target_port), file=sys.stderr, flush=True)
# ENet's commands: the acknowledgement, the connection reply, and each one's size
# (those that carry data name where their length is).
ACK, VERIFY_CONNECT = 1, 3
SIZES = {1: 8, 2: 48, 3: 44, 4: 8, 5: 4, 6: 6, 7: 8, 8: 24, 9: 8, 10: 12, 11: 16, 12: 24}
DATA_LENGTH_AT = {6: 4, 7: 6, 8: 6, 9: 6, 12: 6}


def commands(data):
    """The command numbers of one ENet datagram (with its checksum), or None."""
    if len(data) < 2:
        return None
    at = 2 + (2 if data[0] & 0x80 else 0) + 4
    if data[0] & 0x40:
        return None  # compressed: not read
    found = []
    while at < len(data):
        number = data[at] & 0x0F
        if number not in SIZES or at + SIZES[number] > len(data):
            return None
        size = SIZES[number]
        if number in DATA_LENGTH_AT:
            size += int.from_bytes(data[at + DATA_LENGTH_AT[number]:at + DATA_LENGTH_AT[number] + 2], "big")
        found.append(number)
        at += size
    return found


stage = 0  # 0 until the target's connection reply, 1 until its acknowledgement, then 2 while dropping
to_drop = 2  # acknowledgement-only datagrams still to drop after the first one


def unlucky(data, from_client):
    """Whether the rule drops this datagram."""
    global stage, to_drop
    if rule != "firstacks":
        return False
    found = commands(data) or []
    if not from_client:
        if stage == 0 and VERIFY_CONNECT in found:
            stage = 1
        return False
    if stage == 1 and ACK in found:
        stage = 2
        print("dropped the first acknowledgement", file=sys.stderr, flush=True)
        return True
    if stage == 2 and found and all(c == ACK for c in found):
        to_drop -= 1
        stage = 2 if to_drop > 0 else 3
        print("dropped an acknowledgement", file=sys.stderr, flush=True)
        return True
    return False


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
            if address == client and not unlucky(data, True):
                schedule(back, data, target)
        elif client and not unlucky(data, False):
            schedule(front, data, client)
    now = time.monotonic()
    while queue and queue[0][0] <= now:
        _, _, sock, data, address = heapq.heappop(queue)
        sock.sendto(data, address)
