#!/usr/bin/env python3
"""Connect and close in a loop from one address: the server refuses the burst past its connect
rate and its log stays small, a few lines and then one line every ten seconds."""
import time

import hostile as h

args, server, v, prober = h.attack(__doc__, "connect and close in a loop")
seconds = 2.0 if args.short else 30.0
# Some machines connect only a few hundred times a second: the loop goes on until it has made more
# connections than the log may show lines, but never past a bound.
least = 1000
count, t = 0, time.time()
while time.time() - t < seconds or (count < least and time.time() - t < 10 * seconds):
    try:
        c = h.Client(server.port, "127.0.0.2")
        c.close()
        count += 1
    except OSError:
        pass
elapsed = time.time() - t
time.sleep(0.3)
log = server.log()
lines = log.count("\n")
# The server lets connection and refusal lines out at 20 a second each after a burst of 100 each:
# a log within that allowance, once there were more connections than it allows lines, does not grow
# with the connections made. (Bytes of log a connection would go with the machine's connect rate.)
allowed = 2 * (100 + 20 * (elapsed + 1)) + 20
v.check(count > 100, "%d connections in %.0f s" % (count, elapsed))
v.check(lines <= allowed < count,
        "log: %d lines for %d connections, at most %d allowed (%.1f bytes a connection, 80 before)"
        % (lines, count, allowed, len(log.encode()) / max(count, 1)))
prober.finish()
v.hello(prober)
v.memory(server, 64)
v.finish(server)
