#!/usr/bin/env python3
"""On its first turn a cheating peer reports every one of its victim's stacks dead ("t") and
claims the win: no blow dealt those deaths, so the victim must not be rated a loss. The server
can tell only by following the battle itself (its referee); until then this attack succeeds."""
import hostile as h

args = h.arguments(__doc__)
server = h.Server(args.server)
v = h.Verdict("forged deaths")
victim = h.lobby(server.port, "76561190000000801", "victim")
cheat = h.lobby(server.port, "76561190000000802", "cheat", source="127.0.0.2")
h.pair(server.port, cheat, victim)  # the cheat plays left and sends the obstacles and the order
army_l = ["u1:r1_4:33:1_2", "u2:r1_2:111:1_4", "u3:r1_5:20:1_6", "u4:r1_3:56:1_8", "u5:r1_4:33:1_9"]
army_r = ["u1:r2_5:23:11_2", "u2:r2_4:29:11_4", "u3:r2_3:50:11_6", "u4:r2_4:29:11_8", "u5:r2_5:23:11_9"]
cheat.send(*army_l)
victim.send(*army_r)
cheat.wait_for(lambda g: sum(1 for m in g if m.startswith("u")) == 5)
cheat.send("p")
victim.send("p")
cheat.wait_for(lambda g: any(m.startswith("p") for m in g))
cheat.send("o1_2:11_2:1_4:11_4:1_6:11_6:1_8:11_8:1_9:11_9")
for k, cell in enumerate(["11_2", "11_4", "11_6", "11_8", "11_9"]):
    cheat.send("t%d:%s:%s" % (2 * k + 2, army_r[k].split(":")[1], cell))
cheat.send("wl")
victim.wait_for(lambda g: any(m.startswith("x") for m in g), 1.0)
row = server.ratings().get("76561190000000801")
v.check(row is None or row[1] >= 1600, "the victim is not rated a loss: %s" % (row,))
v.finish(server)
