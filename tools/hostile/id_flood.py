#!/usr/bin/env python3
"""One connection names new ids by the hundred thousand: only a few a minute are taken, nothing
is written for them, memory and the log stay small."""
import hostile as h

args, server, v, prober = h.attack(__doc__, "new ids by the thousand")
flooder = h.lobby(server.port, "76561190000000300", "flood", source="127.0.0.2")
n = 20000 if args.short else 308000
batch = 1000
began = h.time.time()
for start in range(0, n, batch):
    flooder.send(*["i9%016d" % k for k in range(start, start + batch)])
    # Its answers are read, as a game reads them: a client that does not read is closed.
    flooder.wait_for(lambda g: sum(1 for m in g if m == "n") >= start + batch, 5)
flooder.send("b+")
flooder.wait_for(lambda g: sum(1 for m in g if m.startswith("x")) >= n * 0.99, 30)
taken = server.log().count("new ids a minute from this address")
prober.finish()
v.check(not flooder.closed, "%d ids sent; the connection is served" % n)
v.check(len(server.ratings()) == 0, "nothing written: %d rows" % len(server.ratings()))
lines = len(server.log().splitlines())
took = h.time.time() - began
# The refusals' lines pass 20 a second after a burst of 100, the rest are counted.
v.check(lines < 150 + 21 * took, "the log stays short: %d lines in %.0f s of refusals" % (lines, took))
v.hello(prober)
v.memory(server, 64)
v.finish(server)
