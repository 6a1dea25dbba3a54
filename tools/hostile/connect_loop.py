#!/usr/bin/env python3
"""Connect and close in a loop from one address: the server refuses the burst past its connect
rate and its log stays small, a few lines and then one line every ten seconds."""
import time

import hostile as h

args, server, v, prober = h.attack(__doc__, "connect and close in a loop")
seconds = 2.0 if args.short else 30.0
# Some machines connect only a few hundred times a second: the loop goes on until the burst the
# log allows is small beside the connections made, but never past a bound.
least = 600
count, t = 0, time.time()
while time.time() - t < seconds or (count < least and time.time() - t < 5 * seconds):
    try:
        c = h.Client(server.port, "127.0.0.2")
        c.close()
        count += 1
    except OSError:
        pass
time.sleep(0.3)
log_bytes = len(server.log().encode())
v.check(count > 100, "%d connections in %.0f s" % (count, time.time() - t))
v.check(log_bytes / max(count, 1) < 20, "log: %d bytes, %.1f a connection (80 before)" % (log_bytes, log_bytes / max(count, 1)))
prober.finish()
v.hello(prober)
v.memory(server, 64)
v.finish(server)
