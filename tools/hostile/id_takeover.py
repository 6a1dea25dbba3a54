#!/usr/bin/env python3
"""A client from another address names a live player's id to play under that player's rating and
loses on purpose: the id is refused, the victim's rating and nick stay."""
import hostile as h

args, server, v, prober = h.attack(__doc__, "identity takeover")
VICTIM = "76561190000000042"
victim = h.lobby(server.port, VICTIM, "Victim")
friend = h.lobby(server.port, "76561190000000043", "friend")
h.pair(server.port, victim, friend)
h.begin_battle(victim, friend)
friend.send("q")
victim.wait_msg("x1616")
before = server.ratings().get(VICTIM)
v.check(before and before[1] == 1616, "the victim won a game first: %s" % (before,))
for i in range(3 if args.short else 20):
    thief = h.lobby(server.port, VICTIM, "thief", source="127.0.0.2")
    partner = h.lobby(server.port, "76561190000000099", "partner", source="127.0.0.3")
    h.pair(server.port, thief, partner)
    thief.send(h.ARMY_L[0])
    partner.send(h.ARMY_R[0], "wr")
    partner.wait_for(lambda g: any(m.startswith("x") for m in g))
    thief.close()
    partner.close()
after = server.ratings().get(VICTIM)
v.check(after == before, "the victim's row is as it was: %s" % (after,))
v.check("in use from another address" in server.log(), "the server logged the refused id")
prober.finish()
v.hello(prober)
v.memory(server, 64)
v.finish(server)
