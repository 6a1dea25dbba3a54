#!/usr/bin/env python3
"""A paired client switches its id before the result, to have someone else's id rated (or to keep
its own out of it): the ids of the pairing are the ones rated."""
import hostile as h

args, server, v, prober = h.attack(__doc__, "id switched after pairing")
a = h.lobby(server.port, "76561190000000001", "a")
b = h.lobby(server.port, "76561190000000002", "b", source="127.0.0.2")
h.pair(server.port, a, b)
h.begin_battle(a, b)
b.send("i76561190000000003", "nsomeone")
b.send("q")  # b leaves and loses under the id it searched with
b.wait_for(lambda g: any(m.startswith("x15") for m in g))
rows = server.ratings()
v.check(rows.get("76561190000000002", (0, 0))[1] == 1584, "the id that searched lost: %s" % rows)
v.check("76561190000000003" not in rows, "the id switched to is not rated")
prober.finish()
v.hello(prober)
v.finish(server)
