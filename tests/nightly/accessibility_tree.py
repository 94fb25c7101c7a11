#!/usr/bin/env python3
"""Prints the accessibility tree of a page as headless Chromium builds it,
one node a line: its role and its name, indented by depth.

Chromium speaks the DevTools protocol on descriptors 3 (its input) and 4
(its output) with --remote-debugging-pipe, each message JSON ended by NUL.

    accessibility_tree.py CHROMIUM PROFILE PAGE [OPTION]...
"""
import json
import os
import subprocess
import sys


def main():
    chromium, profile, page, *options = sys.argv[1:]
    to_browser_read, to_browser_write = os.pipe()
    from_browser_read, from_browser_write = os.pipe()
    os.set_inheritable(to_browser_read, True)
    os.set_inheritable(from_browser_write, True)

    def child_descriptors():
        os.dup2(to_browser_read, 3)
        os.dup2(from_browser_write, 4)

    browser = subprocess.Popen(
        [chromium, "--headless", "--remote-debugging-pipe", "--user-data-dir=" + profile,
         "--no-first-run", "--disable-gpu", *options, "about:blank"],
        preexec_fn=child_descriptors, close_fds=False, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    os.close(to_browser_read)
    os.close(from_browser_write)
    sender = os.fdopen(to_browser_write, "wb")
    receiver = os.fdopen(from_browser_read, "rb")
    pending = b""
    numbers = iter(range(1, 1000000))

    def receive():
        nonlocal pending
        while b"\0" not in pending:
            piece = receiver.read1(65536)
            if not piece:
                raise SystemExit("Chromium ended before it answered")
            pending += piece
        message, pending = pending.split(b"\0", 1)
        return json.loads(message)

    def call(method, params=None, session=None, until_event=None):
        number = next(numbers)
        message = {"id": number, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        sender.write(json.dumps(message).encode() + b"\0")
        sender.flush()
        answer, seen = None, until_event is None
        while answer is None or not seen:
            received = receive()
            if received.get("id") == number:
                if "error" in received:
                    raise SystemExit(method + ": " + json.dumps(received["error"]))
                answer = received["result"]
            elif until_event and received.get("method") == until_event:
                seen = True
        return answer

    try:
        target = call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        call("Page.enable", session=session)
        call("Page.navigate", {"url": "file://" + os.path.abspath(page)}, session=session,
             until_event="Page.loadEventFired")
        nodes = call("Accessibility.getFullAXTree", session=session)["nodes"]
        call("Browser.close")
    finally:
        browser.wait(timeout=60)

    by_id = {node["nodeId"]: node for node in nodes}

    def show(node, depth):
        if not node.get("ignored"):
            role = node.get("role", {}).get("value", "")
            name = node.get("name", {}).get("value", "")
            print("  " * depth + role + (" " + json.dumps(name) if name else ""))
            depth += 1
        for child in node.get("childIds", []):
            if child in by_id:
                show(by_id[child], depth)

    roots = [node for node in nodes if "parentId" not in node]
    for root in roots:
        show(root, 0)


if __name__ == "__main__":
    main()
