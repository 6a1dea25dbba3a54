#!/usr/bin/env python3
"""On its first turn a cheating peer reports every one of its victim's stacks dead ("t") and
claims the win: no blow dealt those deaths, so the victim must not be rated a loss. The server
can tell only by following the battle itself: its referee's copy of the duel refuses the first
of those deaths, and the cheat loses."""
import hostile as h

args, server, v, prober = h.attack(__doc__, "forged deaths")
victim = h.lobby(server.port, "76561190000000801", "victim")
cheat = h.lobby(server.port, "76561190000000802", "cheat", source="127.0.0.2")
h.pair(server.port, cheat, victim)  # the cheat plays left and sends the obstacles and the order
army_l = h.ARMY_L
army_r = h.ARMY_R
cheat.send(*army_l)
victim.send(*army_r)
cheat.wait_for(lambda g: sum(1 for m in g if m.startswith("u")) == 5)
cheat.send("p")
victim.send("p")
cheat.wait_for(lambda g: any(m.startswith("p") for m in g))
cheat.send(h.ORDER)
for k, cell in enumerate(["11_1", "11_3", "11_5", "11_7", "11_9"]):
    cheat.send("t%d:%s:%s" % (2 * k + 2, army_r[k].split(":")[1], cell))
cheat.send("wl")
victim.wait_for(lambda g: any(m.startswith("x") for m in g), 1.0)
row = server.ratings().get("76561190000000801")
v.check(row is None or row[1] >= 1600, "the victim is not rated a loss: %s" % (row,))
v.check("refused \"t" in server.log(), "the server refused the forged death")
prober.finish()
v.hello(prober)
v.finish(server)
