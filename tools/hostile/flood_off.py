#!/usr/bin/env python3
"""A paired client floods its opponent as fast as the socket takes it, while the opponent's game
reads slowly: the honest one must not be closed or rated a loss. The flood is of "z;" ("this game
runs"), the one battle message the referee passes at any time (a flood of hand-overs, "y;", loses
the flooder the match at its first one). With the relay cap the flood waits in the flooder's own
socket; without it (the second server) the flooder is the one closed when its opponent's buffer
is full."""
import time

import hostile as h

args = h.arguments(__doc__)
v = h.Verdict("flooding the opponent off")
seconds = 2.0 if args.short else 10.0
chunk = b"z;" * 32768
for extra, name in (((), "with the relay cap"), (("--relay-rate", "0"), "without the relay cap")):
    server = h.Server(args.server, *extra)
    prober = h.Prober(server.port)
    prober.start()
    honest = h.lobby(server.port, "76561190000000011", "honest", window=4096)
    flooder = h.Client(server.port, "127.0.0.2")
    flooder.send("v1", "i76561190000000012", "nflooder")
    flooder.wait_msg("n")
    h.pair(server.port, honest, flooder)
    h.begin_battle(honest, flooder)
    # Without the cap it goes on until the server has had enough (the kernel's buffers first).
    limit = seconds if not extra else 20.0
    sent, t = 0, time.time()
    while time.time() - t < limit and not flooder.closed:
        n = flooder.send_raw(chunk, block=False)
        if n > 0:
            sent += n
        else:
            time.sleep(0.001)
        flooder.pump()
    # The honest game reads a little now and then, as a paused one would.
    honest.pump(0.1)
    mb = sent / 1e6
    took = time.time() - t
    prober.finish()
    time.sleep(0.3)
    rows = server.ratings()
    honest_row = rows.get("76561190000000011")
    v.check(honest_row is None or honest_row[1] >= 1600,
            "%s: %.1f MB sent in %.1f s; the honest player not rated a loss: %s" % (name, mb, took, honest_row))
    honest.pump()
    v.check(not honest.closed, "%s: the honest player's connection stayed open" % name)
    if extra:
        v.check("flooding: its opponent's buffer is full" in server.log(), "%s: the flooder was closed" % name)
        v.check(rows.get("76561190000000012", (0, 1600))[1] < 1600, "%s: the flooder lost" % name)
    v.hello(prober)
    v.memory(server, 64)
    server.stop()
    if v.failed:
        print("\n".join(server.log().splitlines()[-20:]))
    server.cleanup()
v.finish()
