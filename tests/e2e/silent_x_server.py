#!/usr/bin/env python3
"""An X display that takes every connection on 127.0.0.1 and never says a word, as a hung server or
a port that is not an X server's would: the display a game must give up on.

Usage: silent_x_server.py FOLDER SECONDS
Writes its display number to FOLDER/display once it listens, and a line to FOLDER/connections for
each connection it takes; ends after SECONDS at the latest.
"""
import os
import random
import socket
import sys
import time

folder, seconds = sys.argv[1], float(sys.argv[2])
end = time.monotonic() + seconds

# A display number no one else here listens on: X displays take TCP port 6000 + N.
listener = None
for number in random.sample(range(100, 900), 100):
    candidate = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        candidate.bind(("127.0.0.1", 6000 + number))
    except OSError:
        candidate.close()
        continue
    listener = candidate
    break
if listener is None:
    sys.exit("silent_x_server: no free display number between 100 and 899")
listener.listen(16)
with open(os.path.join(folder, "display.new"), "w") as f:
    f.write(f"{number}\n")
os.rename(os.path.join(folder, "display.new"), os.path.join(folder, "display"))

held = []  # open and unanswered until the end
while len(held) < 256:
    left = end - time.monotonic()
    if left <= 0:
        break
    listener.settimeout(left)
    try:
        connection, _ = listener.accept()
    except socket.timeout:
        break
    held.append(connection)
    with open(os.path.join(folder, "connections"), "a") as f:
        f.write("connected\n")
