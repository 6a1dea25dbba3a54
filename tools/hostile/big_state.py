#!/usr/bin/env python3
"""A server with a big ratings database (two million players in the long form): it starts in
under a second, results are rated from the stored ratings, and hellos stay quick meanwhile."""
import os
import sqlite3
import time

import hostile as h

args = h.arguments(__doc__)
players = 200000 if args.short else 2000000
seed_dir = h.tempfile.mkdtemp(prefix="hostile-seed-")
db = os.path.join(seed_dir, "ratings.db")
con = sqlite3.connect(db)
con.execute("PRAGMA journal_mode=WAL")
con.execute("CREATE TABLE players(id TEXT PRIMARY KEY NOT NULL, nick TEXT NOT NULL, rating INTEGER NOT NULL, "
            "games INTEGER NOT NULL) WITHOUT ROWID")
con.execute("CREATE TABLE meta(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID")
con.execute("CREATE INDEX ranked ON players(rating DESC, nick, id, games)")
con.executemany("INSERT INTO players VALUES(?, ?, ?, ?)",
                ((str(76561190000000000 + i), "player %d" % i, 1000 + (i * 7919) % 1500, 1 + i % 9)
                 for i in range(players)))
con.execute("INSERT INTO meta VALUES('imported', 'seeded')")
con.commit()
con.close()

v = h.Verdict("a big ratings database")
t = time.time()
server = h.Server(args.server, "--state", db)  # the later --state wins
start_ms = (time.time() - t) * 1000
v.check(start_ms < 1000, "%d players: listening after %.0f ms (under 1000 ms)" % (players, start_ms))
prober = h.Prober(server.port)
prober.start()


def elo(own, other, score):
    expected = 1 / (1 + 10 ** ((other - own) / 400))
    return int(own + 32 * (score - expected) + 0.5)


ok = 0
games = 10 if args.short else 100
for g in range(games):
    ia, ib = (g * 104729) % players, (g * 130363 + 1) % players
    ra, rb = 1000 + (ia * 7919) % 1500, 1000 + (ib * 7919) % 1500
    # Players from many addresses, as on a real server: one address connects only so often.
    a = h.lobby(server.port, str(76561190000000000 + ia), "a%d" % g, source="127.0.1.%d" % (g % 250 + 1))
    b = h.lobby(server.port, str(76561190000000000 + ib), "b%d" % g, source="127.0.2.%d" % (g % 250 + 1))
    h.pair(server.port, a, b)
    h.begin_battle(a, b)
    b.send("q")  # b leaves the battle: a wins
    want = "x%d" % elo(ra, rb, 1.0)
    ok += a.wait_msg(want)
    a.close()
    b.close()
prober.finish()
v.check(ok == games, "%d of %d results rated from the stored ratings" % (ok, games))
v.hello(prober)
v.memory(server, 64)
h.shutil.rmtree(seed_dir, ignore_errors=True)
v.finish(server)
