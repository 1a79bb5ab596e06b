#!/usr/bin/python3
"""A notification server for tests: owns org.freedesktop.Notifications on the
session bus that DBUS_SESSION_BUS_ADDRESS names and records every call.

Run as: notification_server.py RECORD [--capabilities a,b,...] [--hang notify|all]

Each call is appended to RECORD as one JSON line ({"method": ..., and for
Notify the arguments, the urgency hint as a number}). "ready" on standard
output says the name is owned. --hang makes Notify (or every method) take
the call and never answer it.

Debian's python3-dbus and python3-gi are for /usr/bin/python3.
"""

import argparse
import json
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"


class Server(dbus.service.Object):
    def __init__(self, bus, record, capabilities, hang):
        super().__init__(bus, PATH)
        self.record = record
        self.capabilities = capabilities
        self.hang = hang
        self.next_id = 1
        self.held = []  # unanswered calls stay referenced, so none is dropped

    def log(self, entry):
        with open(self.record, "a") as f:
            f.write(json.dumps(entry) + "\n")

    def answer(self, method, ok, value):
        if self.hang == "all" or (self.hang == "notify" and method == "Notify"):
            self.held.append(ok)
        elif value is None:
            ok()
        else:
            ok(value)

    @dbus.service.method(NAME, in_signature="", out_signature="as",
                         async_callbacks=("ok", "err"))
    def GetCapabilities(self, ok, err):
        self.log({"method": "GetCapabilities"})
        self.answer("GetCapabilities", ok, dbus.Array(self.capabilities, signature="s"))

    @dbus.service.method(NAME, in_signature="", out_signature="ssss",
                         async_callbacks=("ok", "err"))
    def GetServerInformation(self, ok, err):
        self.log({"method": "GetServerInformation"})
        if self.hang == "all":
            self.held.append(ok)
        else:
            ok("test-server", "kalendrix tests", "1.0", "1.2")

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u",
                         async_callbacks=("ok", "err"))
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints,
               expire_timeout, ok, err):
        urgency = hints.get("urgency")
        self.log({"method": "Notify", "app_name": str(app_name), "replaces_id": int(replaces_id),
                  "app_icon": str(app_icon), "summary": str(summary), "body": str(body),
                  "actions": [str(a) for a in actions],
                  "urgency": None if urgency is None else int(urgency),
                  "hints": sorted(str(k) for k in hints.keys()),
                  "expire_timeout": int(expire_timeout)})
        self.next_id += 1
        self.answer("Notify", ok, dbus.UInt32(self.next_id - 1))

    @dbus.service.method(NAME, in_signature="u", out_signature="")
    def CloseNotification(self, notification_id):
        self.log({"method": "CloseNotification", "id": int(notification_id)})


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("record")
    parser.add_argument("--capabilities", default="body")
    parser.add_argument("--hang", choices=["notify", "all"])
    args = parser.parse_args()
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    capabilities = [c for c in args.capabilities.split(",") if c]
    server = Server(bus, args.record, capabilities, args.hang)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name, server


if __name__ == "__main__":
    sys.exit(main())
