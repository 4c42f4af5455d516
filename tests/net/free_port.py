#!/usr/bin/env python3
"""Prints COUNT (1) different UDP ports that nothing on this machine listens on
now, one a line. They lie below the range the system hands out for port 0, so
no other program's own socket takes one before the test binds it, and away from
the fixed ports of the meeting tests."""
import random
import socket
import sys

count = int(sys.argv[1]) if len(sys.argv) > 1 else 1
try:
    with open("/proc/sys/net/ipv4/ip_local_port_range") as f:
        first_ephemeral = int(f.read().split()[0])
except (OSError, ValueError, IndexError):
    first_ephemeral = 32768
candidates = [p for p in range(10000, min(first_ephemeral, 65536)) if not 27900 <= p < 28300]
random.shuffle(candidates)
# A system that hands out every port: whatever it gives now.
candidates = candidates or [0] * count
held = []
for port in candidates:
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        s.bind(("", port))
    except OSError:
        s.close()
        continue
    held.append(s)
    if len(held) == count:
        break
if len(held) < count:
    sys.exit("free_port: no free port below %d" % first_ephemeral)
for s in held:
    print(s.getsockname()[1])
