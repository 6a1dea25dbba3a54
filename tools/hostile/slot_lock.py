#!/usr/bin/env python3
"""One address opens thousands of greeted sockets to fill every place, and keeps one alive with a
byte now and then: it gets its share only, and the trickling one is closed after the lobby's idle
limit (here 3 seconds)."""
import time

import hostile as h

args, server, v, prober = h.attack(__doc__, "one address locking everyone out", "--idle", "3")
n = 400 if args.short else 10100
socks = []
t = time.time()
for _ in range(n):
    try:
        c = h.Client(server.port, "127.0.0.2")
        c.send("v1")
        socks.append(c)
    except OSError:
        pass
time.sleep(0.5)
alive = 0
for c in socks:
    c.pump()
    alive += not c.closed and any(m.startswith("i") for m in c.got)
v.check(alive <= 16, "%d greeted sockets tried from one address in %.1f s, %d kept (16 allowed)"
        % (len(socks), time.time() - t, alive))
for c in socks:
    c.close()
trickle = h.Client(server.port, "127.0.0.3")
trickle.send("v1")
start = time.time()
while time.time() - start < 6 and not trickle.closed:
    trickle.send_raw(b"l")  # never a whole message
    trickle.pump(0.5)
v.check(trickle.closed and time.time() - start < 5.5,
        "a byte every half second did not keep its place: closed after %.1f s" % (time.time() - start))
prober.finish()
v.hello(prober)
v.memory(server, 64)
v.finish(server)
