#!/usr/bin/env python3
"""One id searches in many windows at once and never plays: honest searchers must find each other,
not a row of windows nobody plays in."""
import hostile as h

args, server, v, prober = h.attack(__doc__, "camper searching under one id")
campers = []
for _ in range(16):
    c = h.lobby(server.port, "76561190000000666", "camper", source="127.0.0.2")
    c.send("c1")
    campers.append(c)
for c in campers:
    c.wait_msg("g")
honest = [h.lobby(server.port, "7656119000000010%d" % i, "honest%d" % i) for i in range(5)]
for p in honest:
    p.send("c2")
    p.wait_msg("g")
for p in honest:
    p.wait_for(lambda g: any(m.startswith("s") for m in g), 2.0)
paired = sum(1 for p in honest if any(m.startswith("s") for m in p.got))
with_camper = sum(1 for c in campers if any(m.startswith("s") for m in c.pump()))
v.check(with_camper <= 1, "%d of the camper's windows paired (at most its one search)" % with_camper)
v.check(paired == 5, "all five honest searchers were paired (one of them with the camper): %d" % paired)
v.check("its id searches on" in server.log(), "the server logged the refused searches")
prober.finish()
v.hello(prober)
v.finish(server)
