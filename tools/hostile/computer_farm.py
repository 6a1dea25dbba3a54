#!/usr/bin/env python3
"""A client reports won games against the computer ("c1;k;b+;") over and over, as fast as it can:
the lobby plays the computer only after a search of a minute, so none of them may count."""
import hostile as h

args, server, v, prober = h.attack(__doc__, "games against the computer without a search")
farmer = h.lobby(server.port, "700000000000000077", "farmer", source="127.0.0.2")
n = 2000 if args.short else 20000
for _ in range(n // 100):
    farmer.send(*(["c1", "k", "b+"] * 100))
    farmer.pump(0.01)
farmer.send("v1")
farmer.wait_for(lambda g: sum(1 for m in g if m.startswith("i")) >= 1)
prober.finish()
rated = [m for m in farmer.got if m.startswith("x")]
v.check(not rated, "%d reports, no rating heard (%s)" % (n, ",".join(rated[:3])))
v.check("700000000000000077" not in server.ratings(), "no rating written for the farmer")
lines = len(server.log().splitlines())
v.check(lines < 400, "the log stays short: %d lines for %d refused reports" % (lines, n))
v.hello(prober)
v.memory(server, 64)
v.finish(server)
