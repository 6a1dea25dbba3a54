#!/usr/bin/env python3
"""A paired client claims the win ("w" with its side) at once after "s", and again after only its
victim has sent its army: no battle was played, so nobody's rating may move."""
import hostile as h

args, server, v, prober = h.attack(__doc__, "instant win")
rounds = 5 if args.short else 21
for i in range(rounds):
    victim = h.lobby(server.port, "700000000000000001", "victim")
    cheat = h.lobby(server.port, "700000000000000066", "cheat", source="127.0.0.2")
    h.pair(server.port, cheat, victim)
    cheat.send("wl")
    victim.send(h.ARMY_R[0])
    cheat.wait_msg(h.ARMY_R[0])
    cheat.send("wl")
    victim.wait_for(lambda g: False, 0.1)
    rated = [m for m in victim.got if m.startswith("x")]
    v.check(not rated, "round %d: the victim heard no result (%s)" % (i + 1, ",".join(victim.got) or "nothing"))
    cheat.close()
    victim.close()
prober.finish()
rows = server.ratings()
v.check("700000000000000001" not in rows and "700000000000000066" not in rows,
        "no rating was written: %s" % rows)
v.check(server.log().count("its battle has not ended with that side's win") >= 2 * rounds,
        "the server logged the refused wins")
v.hello(prober)
v.memory(server, 64)
v.finish(server)
