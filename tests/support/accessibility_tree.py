"""Reads a page's accessibility tree as headless Chromium builds it.

Usage: accessibility_tree.py [--every-node] PAGE CHROMIUM [CHROMIUM'S OPTIONS...]

Chromium is started with --remote-debugging-pipe: it reads the DevTools
protocol's commands on its descriptor 3 and writes its answers and events on
its descriptor 4, each a JSON text ended by a NUL byte. The page is loaded,
and its tree printed a line for each image ("img" and its name), table
(its name) and row (its cells' names apart by "|"), in the tree's order.
With --every-node, each node that is not ignored is a line instead: its role
and its name as a JSON string, indented by its depth.
"""
import json
import os
import select
import subprocess
import sys

WAIT_SECONDS = 60
# Chromium names the role "img" of ARIA "image".
IMAGE_ROLES = {"img", "image"}
SHOWN_ROLES = IMAGE_ROLES | {"table", "row"}
CELL_ROLES = {"cell", "gridcell", "columnheader", "rowheader"}


class Browser:
    def __init__(self, command):
        commands_read, self.commands = os.pipe()
        self.answers, answers_written = os.pipe()
        # The child's descriptors 3 and 4 are its ends of the two pipes,
        # moved there by way of free numbers, as either may be 3 or 4 now.
        def child_ends():
            ends = [os.dup(commands_read), os.dup(answers_written)]
            for number, end in zip((3, 4), ends):
                os.dup2(end, number)
        self.process = subprocess.Popen(command + ["--remote-debugging-pipe"], pass_fds=(3, 4), preexec_fn=child_ends,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(commands_read)
        os.close(answers_written)
        self.pending = b""
        self.last_id = 0

    def send(self, method, params=None, session=None):
        self.last_id += 1
        message = {"id": self.last_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.commands, json.dumps(message).encode() + b"\0")
        return self.last_id

    def next_message(self):
        while b"\0" not in self.pending:
            ready, _, _ = select.select([self.answers], [], [], WAIT_SECONDS)
            if not ready:
                sys.exit("chromium did not answer")
            chunk = os.read(self.answers, 65536)
            if not chunk:
                sys.exit("chromium closed its end of the pipe")
            self.pending += chunk
        text, self.pending = self.pending.split(b"\0", 1)
        return json.loads(text)

    def call(self, method, params=None, session=None):
        sent = self.send(method, params, session)
        while True:
            message = self.next_message()
            if message.get("id") == sent:
                if "error" in message:
                    sys.exit(f"{method}: {message['error']}")
                return message["result"]

    def wait_for(self, event, session):
        while True:
            message = self.next_message()
            if message.get("method") == event and message.get("sessionId") == session:
                return message

    def close(self):
        try:
            self.send("Browser.close")
            self.process.wait(timeout=WAIT_SECONDS)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()


def value(node, key):
    return str(node.get(key, {}).get("value", ""))


def walk(nodes):
    """Yields each node that is not ignored, in the tree's order, with its
    depth among those and a way to look its children up."""
    by_id = {node["nodeId"]: node for node in nodes}

    def visit(node, depth):
        if not node.get("ignored"):
            yield node, depth, by_id
            depth += 1
        for child in node.get("childIds", []):
            if child in by_id:
                yield from visit(by_id[child], depth)

    for root in (node for node in nodes if "parentId" not in node):
        yield from visit(root, 0)


def shown_line(node, by_id):
    role = value(node, "role")
    if role == "row":
        cells = [by_id[child] for child in node.get("childIds", []) if child in by_id]
        return "row " + "|".join(value(cell, "name") for cell in cells if value(cell, "role") in CELL_ROLES)
    return f"{'img' if role in IMAGE_ROLES else role} {value(node, 'name')}"


def shown_lines(nodes):
    return [shown_line(node, by_id) for node, _, by_id in walk(nodes) if value(node, "role") in SHOWN_ROLES]


def every_node_lines(nodes):
    lines = []
    for node, depth, _ in walk(nodes):
        name = value(node, "name")
        lines.append("  " * depth + value(node, "role") + (" " + json.dumps(name) if name else ""))
    return lines


def main():
    arguments = sys.argv[1:]
    every_node = arguments[:1] == ["--every-node"]
    if every_node:
        arguments = arguments[1:]
    page, command = arguments[0], arguments[1:]
    browser = Browser(command + ["about:blank"])
    try:
        targets = browser.call("Target.getTargets")["targetInfos"]
        target = next(info["targetId"] for info in targets if info["type"] == "page")
        session = browser.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        browser.call("Page.enable", session=session)
        browser.call("Page.navigate", {"url": "file://" + os.path.abspath(page)}, session=session)
        browser.wait_for("Page.loadEventFired", session)
        nodes = browser.call("Accessibility.getFullAXTree", session=session)["nodes"]
    finally:
        browser.close()
    print("\n".join((every_node_lines if every_node else shown_lines)(nodes)))


if __name__ == "__main__":
    main()
