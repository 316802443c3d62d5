#!/usr/bin/python3
"""Another program on the desktop's calendars, for the calendar tests: writes and reads the
default calendar of Evolution Data Server through its own client library (python3-gi, ECal).

  eds-client.py create UID SUMMARY START END [RRULE]   times as 20260105T120000Z, dates as 20260105
  eds-client.py instances FROM TO                      unix times; prints "UID|SUMMARY|START" lines
  eds-client.py remove UID                             the whole event, every instance
  eds-client.py colour SPEC                            sets the default calendar's colour, prints the old one
"""

import sys

import gi

gi.require_version("EDataServer", "1.2")
gi.require_version("ECal", "2.0")
gi.require_version("ICalGLib", "3.0")
from gi.repository import ECal, EDataServer, ICalGLib  # noqa: E402

registry = EDataServer.SourceRegistry.new_sync(None)
source = registry.ref_default_calendar()
# (guint32)-1: no wait for the calendar to come online (a local one always is).
client = ECal.Client.connect_sync(source, ECal.ClientSourceType.EVENTS, 4294967295, None)
command = sys.argv[1]

if command == "create":
    uid, summary, start, end = sys.argv[2:6]
    rule = f"RRULE:{sys.argv[6]}\r\n" if len(sys.argv) > 6 else ""
    # Eight digits are a date: an all-day event.
    kind = ";VALUE=DATE" if len(start) == 8 else ""
    comp = ICalGLib.Component.new_from_string(
        f"BEGIN:VEVENT\r\nUID:{uid}\r\nSUMMARY:{summary}\r\nDTSTART{kind}:{start}\r\nDTEND{kind}:{end}\r\n"
        f"{rule}END:VEVENT\r\n")
    client.create_object_sync(comp, ECal.OperationFlags.NONE, None)
elif command == "instances":
    begin, finish = int(sys.argv[2]), int(sys.argv[3])
    lines = []

    def collect(comp, start, end, *rest):
        lines.append(f"{comp.get_uid()}|{comp.get_summary()}|{start.as_ical_string()}")
        return True

    client.generate_instances_sync(begin, finish, None, collect)
    print("\n".join(lines))
elif command == "remove":
    client.remove_object_sync(sys.argv[2], None, ECal.ObjModType.ALL, ECal.OperationFlags.NONE, None)
elif command == "colour":
    calendar = source.get_extension(EDataServer.SOURCE_EXTENSION_CALENDAR)
    print(calendar.get_color() or "")
    calendar.set_color(sys.argv[2])
    source.write_sync(None)
