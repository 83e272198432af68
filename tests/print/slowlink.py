#!/usr/bin/env python3
"""A slow link in front of the test's print scheduler, for the print tests.

  slowlink.py LISTEN TARGET [--latency S] [--piece BYTES --gap S [--first-only]]
              [--upload BYTES_PER_S]

Listens on the Unix socket LISTEN and passes every connection on to the Unix socket TARGET.
--latency holds each chunk S seconds in either direction, as a link that far away does;
--piece and --gap cut the scheduler's answers into pieces of BYTES with S seconds between them,
on the first connection alone with --first-only (the others pass at once);
--upload lets the program's data through at BYTES_PER_S. Prints "ready" once it listens, then
"open" as it takes each connection and "ended" once one has ended both ways, all that was sent
on it passed on.
"""

import argparse
import asyncio
import os
import sys


async def pump(reader, writer, latency, piece, gap, rate):
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    async def deliver():
        while True:
            due, data = await queue.get()
            if data is None:
                break
            wait = due - loop.time()
            if wait > 0:
                await asyncio.sleep(wait)
            step = piece or len(data)
            for at in range(0, len(data), step):
                writer.write(data[at:at + step])
                await writer.drain()
                if piece and at + step < len(data):
                    await asyncio.sleep(gap)
        writer.close()

    sender = asyncio.ensure_future(deliver())
    try:
        while True:
            data = await reader.read(rate // 10 if rate else 65536)
            if not data:
                break
            await queue.put((loop.time() + latency, data))
            if rate:
                await asyncio.sleep(len(data) / rate)
    except ConnectionError:
        pass
    await queue.put((0, None))
    try:
        await sender
    except ConnectionError:
        pass


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("listen")
    parser.add_argument("target")
    parser.add_argument("--latency", type=float, default=0)
    parser.add_argument("--piece", type=int, default=0)
    parser.add_argument("--gap", type=float, default=0)
    parser.add_argument("--first-only", action="store_true")
    parser.add_argument("--upload", type=int, default=0)
    options = parser.parse_args()
    taken = 0

    async def connected(client_reader, client_writer):
        nonlocal taken
        taken += 1
        cut = not options.first_only or taken == 1
        print("open", flush=True)
        try:
            server_reader, server_writer = await asyncio.open_unix_connection(options.target)
        except OSError:
            client_writer.close()
            print("ended", flush=True)
            return
        await asyncio.gather(
            pump(client_reader, server_writer, options.latency, 0, 0, options.upload),
            pump(server_reader, client_writer, options.latency, options.piece if cut else 0,
                 options.gap if cut else 0, 0),
            return_exceptions=True)
        print("ended", flush=True)

    if os.path.exists(options.listen):
        os.unlink(options.listen)
    server = await asyncio.start_unix_server(connected, options.listen)
    print("ready", flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
