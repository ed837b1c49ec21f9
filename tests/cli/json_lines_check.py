#!/usr/bin/python3
"""Reads back the JSON lines of velcore-cal, velcore-names and velcore-todo with
nothing but the standard library: one object a line, the field names and types the
man pages give, texts byte for byte."""
import json
import os
import subprocess
import sys
import tempfile

CAL, NAMES, TODO = sys.argv[1:4]
ENV = dict(os.environ, TZ="America/New_York", VELCORE_NOW="2026-12-20T09:00:00",
           VELCORE_NOTIFIER="")
TEXT = 'Tab\there, "quotes", back\\slash, caf\u00e9'


def run(*args):
    done = subprocess.run(args, env=ENV, capture_output=True, check=False)
    if done.returncode != 0:
        sys.exit(f"{args} failed with {done.returncode}: {done.stderr.decode()}")
    return done.stdout.decode("utf-8")


def objects(out):
    lines = out.splitlines()
    if not lines:
        sys.exit("no lines")
    return [json.loads(line) for line in lines]


def expect(obj, fields):
    if list(obj) != list(fields):
        sys.exit(f"fields {list(obj)} are not {list(fields)}")
    for name, kinds in fields.items():
        if not isinstance(obj[name], kinds):
            sys.exit(f"{name} is {obj[name]!r}, not {kinds}")


with tempfile.TemporaryDirectory() as folder:
    cal = os.path.join(folder, "Day.CL")
    run(CAL, cal, "add", TEXT, "2026-12-21", "9:00", "9:30", "--repeat", "every DAY")
    run(CAL, cal, "add", "Holidays", "2026-12-24", "--banner", "--until", "2026-12-27")
    events = objects(run(CAL, cal, "list", "--from", "2026-12-21", "--to", "2026-12-28",
                         "--format", "json"))
    text = str
    maybe = (str, type(None))
    for event in events:
        expect(event, {"id": int, "kind": str, "date": str, "start": maybe, "end": maybe,
                       "end_date": str, "text": text, "private": bool, "alarm": bool,
                       "lead": int, "repeat": maybe, "colour": maybe})
    series = [e for e in events if e["kind"] == "repeating"]
    if [e["date"] for e in series] != ["2026-12-21", "2026-12-28"] or series[0]["text"] != TEXT:
        sys.exit(f"the series reads back as {series}")
    if len([e for e in events if e["kind"] == "banner"]) != 4:
        sys.exit("the banner is not on its four dates")

    book = os.path.join(folder, "Book.NM")
    run(NAMES, book, "add", "First Name=" + TEXT, "Work=555-0100")
    cards = objects(run(NAMES, book, "list", "--format", "json"))
    fields = {"id": int, "checked": bool}
    for name in ("salutation", "first_name", "last_name", "title", "company", "address",
                 "address_2", "city", "state", "zip", "country", "phone_1", "phone_2", "fax",
                 "custom", "notes"):
        fields[name] = str
    expect(cards[0], fields)
    if cards[0]["first_name"] != TEXT or cards[0]["phone_1"] != "555-0100":
        sys.exit(f"the card reads back as {cards[0]}")
    if objects(run(NAMES, book, "show", str(cards[0]["id"]), "--format", "json")) != cards:
        sys.exit("show and list disagree on the card")

    todo = os.path.join(folder, "List.TD")
    run(TODO, todo, "add", TEXT, "--due", "2026-12-22", "--priority", "high")
    items = objects(run(TODO, todo, "list", "--format", "json"))
    expect(items[0], {"id": int, "list": str, "priority": str, "status": str, "due": maybe,
                      "completed": maybe, "archived": maybe, "text": str})
    if (items[0]["text"], items[0]["due"], items[0]["completed"]) != (TEXT, "2026-12-22", None):
        sys.exit(f"the item reads back as {items[0]}")
    if objects(run(TODO, todo, "show", str(items[0]["id"]), "--format", "json")) != items:
        sys.exit("show and list disagree on the item")
print("json lines: read back")
