#!/usr/bin/python3
"""Another program on the desktop's calendars, for the calendar tests: writes and reads the
default calendar of Evolution Data Server through its own client library (python3-gi, ECal).

  eds-client.py create UID SUMMARY START END [RRULE]   times as 20260105T120000Z, dates as 20260105
  eds-client.py instances FROM TO                      unix times; prints "UID|SUMMARY|START" lines
  eds-client.py expanded FROM TO                       unix times; prints "UID|RID|START|END|ALLDAY" lines,
                                                       times as unix times, the RID as the library names the instance;
                                                       every event expanded whole, with all its moved instances
  eds-client.py put ICS                                creates the VEVENT written in ICS
  eds-client.py detach ICS                             changes the one instance ICS names by its RECURRENCE-ID
  eds-client.py zone ICS                               adds the VTIMEZONE written in ICS to the calendar
  eds-client.py contact NAME BIRTHDAY                  adds a contact born on BIRTHDAY (1990-01-08) to the
                                                       default address book, prints its UID; the birthdays
                                                       calendar (read-only) lists it while it is open
  eds-client.py uncontact UID                          removes that contact again
  eds-client.py remove UID                             the whole event, every instance
  eds-client.py colour SPEC                            sets the default calendar's colour, prints the old one
"""

import sys
import time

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
elif command == "expanded":
    begin, finish = int(sys.argv[2]), int(sys.argv[3])
    fallback = client.get_default_timezone()
    lines = []

    def moment(t):
        if t is None or t.is_null_time():
            return None
        if t.is_date():
            return int(time.mktime((t.get_year(), t.get_month(), t.get_day(), 0, 0, 0, 0, 0, -1)))
        return t.as_timet_with_zone(t.get_timezone() or fallback)

    def expand(comp, start, end, *rest):
        rid = ECal.util_component_get_recurid_as_string(comp)
        if not rid and ECal.util_component_has_recurrences(comp):
            rid = start.as_ical_string()
        first, last = moment(start), moment(end)
        if last is None or last < first:
            last = first + 86400 if start.is_date() else first
        lines.append(f"{comp.get_uid()}|{rid or ''}|{first}|{last}|{int(start.is_date())}")
        return True

    # Event by event: the window's own query can miss an instance moved since the calendar loaded.
    ok, objects = client.get_object_list_sync("#t", None)
    by_uid = {}
    for comp in objects:
        if comp.get_uid() not in by_uid or not comp.get_first_property(ICalGLib.PropertyKind.RECURRENCEID_PROPERTY):
            by_uid[comp.get_uid()] = comp
    for comp in by_uid.values():
        client.generate_instances_for_object_sync(comp, begin, finish, None, expand)
    print("\n".join(lines))
elif command in ("put", "detach"):
    comp = ICalGLib.Component.new_from_string(sys.argv[2])
    if command == "put":
        client.create_object_sync(comp, ECal.OperationFlags.NONE, None)
    else:
        client.modify_object_sync(comp, ECal.ObjModType.THIS, ECal.OperationFlags.NONE, None)
elif command == "zone":
    zone = ICalGLib.Timezone.new()
    zone.set_component(ICalGLib.Component.new_from_string(sys.argv[2]))
    client.add_timezone_sync(zone, None)
elif command in ("contact", "uncontact"):
    # The address book over its D-Bus interface: no contacts library is needed for one card.
    from gi.repository import Gio, GLib

    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def call(name, path, interface, method, args, reply):
        return bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply), 0, -1, None)

    path, name = call("org.gnome.evolution.dataserver.AddressBook10", "/org/gnome/evolution/dataserver/AddressBookFactory",
                      "org.gnome.evolution.dataserver.AddressBookFactory", "OpenAddressBook",
                      GLib.Variant("(s)", (registry.ref_default_address_book().get_uid(),)), "(ss)")
    call(name, path, "org.gnome.evolution.dataserver.AddressBook", "Open", None, "(as)")
    if command == "uncontact":
        call(name, path, "org.gnome.evolution.dataserver.AddressBook", "RemoveContacts",
             GLib.Variant("(asu)", ([sys.argv[2]], 0)), "()")
        sys.exit(0)
    family, given = sys.argv[2].split(" ", 1)[-1], sys.argv[2].split(" ", 1)[0]
    card = (f"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:{sys.argv[2]}\r\nN:{family};{given};;;\r\n"
            f"BDAY:{sys.argv[3]}\r\nEND:VCARD\r\n")
    uids, = call(name, path, "org.gnome.evolution.dataserver.AddressBook", "CreateContacts",
                 GLib.Variant("(asu)", ([card], 0)), "(as)")
    print(uids[0])
elif command == "remove":
    client.remove_object_sync(sys.argv[2], None, ECal.ObjModType.ALL, ECal.OperationFlags.NONE, None)
elif command == "colour":
    calendar = source.get_extension(EDataServer.SOURCE_EXTENSION_CALENDAR)
    print(calendar.get_color() or "")
    calendar.set_color(sys.argv[2])
    source.write_sync(None)
