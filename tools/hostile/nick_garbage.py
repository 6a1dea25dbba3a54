#!/usr/bin/env python3
"""Nicks of invalid UTF-8, of two dozen wide glyphs, of control and direction characters, and of
nothing but blanks: what travels in the top list and in "p" is valid UTF-8 at most 16 columns
wide, and a blank nick leaves the rated player's name as it was."""
import unicodedata

import hostile as h

args, server, v, prober = h.attack(__doc__, "nicks")


def columns(s):
    return sum(2 if unicodedata.east_asian_width(ch) in "WF" else 0 if unicodedata.combining(ch) else 1 for ch in s)


bad = [b"\xff\xfe\xc0\xafbad", "王".encode() * 24, b"a\x01b\x1b[31mc\xe2\x80\xaed", b"x" * 40]
names = []
for i, raw in enumerate(bad):
    a = h.Client(server.port, "127.0.0.2")
    a.send("v1", "i7656119000000050%d" % i)
    a.send_raw(b"n" + raw + b";")
    b = h.lobby(server.port, "7656119000000060%d" % i, "opponent")
    h.pair(server.port, a, b)
    a.send("p")
    h.begin_battle(a, b)
    b.send("q")
    a.wait_for(lambda g: any(m.startswith("x16") for m in g))
    names += [m[1:].rsplit(":", 1)[0] for m in b.got if m.startswith("p")]
    a.close()
    b.close()
viewer = h.lobby(server.port, "76561190000000700", "viewer")
viewer.send("l")
viewer.wait_for(lambda g: any(m.startswith("l") for m in g))
top = [m for m in viewer.got if m.startswith("l")][-1][1:].split(":")[0::2]
for name in names + top:
    v.check("\ufffd" not in name and columns(name) <= 16 and name.isprintable(),
            "%r: valid, printable, %d columns" % (name, columns(name)))
# A blank nick: the rated player keeps the name it was rated under.
blank = h.Client(server.port, "127.0.0.2")
blank.send("v1", "i76561190000000500", "n\u3000 \u200b")
blank.wait_msg("n")
viewer.got.clear()
viewer.send("l")
viewer.wait_for(lambda g: any(m.startswith("l") for m in g))
stored = server.ratings().get("76561190000000500")
v.check(stored and stored[0] == "????bad", "the blank nick was refused, the stored one stays: %s" % (stored,))
v.check("refused a blank nick" in server.log(), "the server logged it")
prober.finish()
v.hello(prober)
v.finish(server)
