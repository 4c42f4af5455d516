#!/usr/bin/env python3
"""Prints a UDP port that nothing on this machine listens on now."""
import socket

s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("", 0))
print(s.getsockname()[1])
