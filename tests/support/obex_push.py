'''obexd stand-in for sending files: python3-dbusmock's bluez5-obex template, whose sessions
serve phone books only, with sessions that take files (ObjectPush1.SendFile) and report each
transfer through a Transfer1 object as obexd does: "queued", "active" with half of the bytes,
then "complete" or "error", after which the object is removed.

Run by the tests as a template file:  python3 -m dbusmock --session --template obex_push.py
Parameters (JSON): "Inbox", a folder that receives a copy of each file sent completely.
Controls on /org/bluez/obex, interface org.bluez.obex.PushMock:
  SetOutcome(address, outcome)  "complete" (the default), "error" (fails midway), "hold"
                                (stays active until cancelled) or "unreachable" (no session)
  Cancelled() -> as             the transfers cancelled through Transfer1.Cancel
'''

import importlib
import shutil
from pathlib import Path

import dbus
from gi.repository import GLib

from dbusmock import OBJECT_MANAGER_IFACE, mockobject

base = importlib.import_module('dbusmock.templates.bluez5-obex')

BUS_NAME = base.BUS_NAME
MAIN_OBJ = base.MAIN_OBJ
SYSTEM_BUS = False
IS_OBJECT_MANAGER = True

OBJECT_PUSH_IFACE = 'org.bluez.obex.ObjectPush1'
CONTROL_IFACE = 'org.bluez.obex.PushMock'
OPP_UUID = '00001105-0000-1000-8000-00805f9b34fb'
STEP_MS = 150


def load(mock, parameters):
    base.load(mock, parameters)
    obex = mockobject.objects['/org/bluez/obex']
    obex.outcomes = {}
    obex.cancelled = []
    obex.inbox = parameters.get('Inbox', '')
    obex.AddMethods(base.CLIENT_IFACE, [('CreateSession', 'sa{sv}', 'o', CreateSession)])
    obex.AddMethods(CONTROL_IFACE, [
        ('SetOutcome', 'ss', '', SetOutcome),
        ('Cancelled', '', 'as', 'ret = dbus.Array(self.cancelled, signature="s")'),
    ])


def SetOutcome(self, address, outcome):
    self.outcomes[str(address).upper()] = str(outcome)


def emit(path, interface, changes):
    mockobject.objects[path].EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as',
                                        [interface, changes, []])


def CreateSession(self, destination, args):
    if str(args.get('Target', '')).lower() != 'opp':
        return base.CreateSession(self, destination, args)
    if self.outcomes.get(str(destination).upper()) == 'unreachable':
        raise dbus.exceptions.DBusException('Unable to connect: Host is down (112)',
                                            name='org.bluez.obex.Error.Failed')
    session_id = 0
    while f'/org/bluez/obex/client/session{session_id}' in mockobject.objects:
        session_id += 1
    path = f'/org/bluez/obex/client/session{session_id}'
    properties = {
        'Source': dbus.String('00:01:02:03:04:05', variant_level=1),
        'Destination': dbus.String(destination, variant_level=1),
        'Channel': dbus.Byte(12, variant_level=1),
        'Target': dbus.String(OPP_UUID, variant_level=1),
        'Root': dbus.String('', variant_level=1),
    }
    self.AddObject(path, base.SESSION_IFACE, properties, [('GetCapabilities', '', 's', 'ret = ""')])
    session = mockobject.objects[path]
    session.destination = str(destination).upper()
    session.transfers = 0
    session.AddMethods(OBJECT_PUSH_IFACE, [('SendFile', 's', 'oa{sv}', SendFile)])
    mockobject.objects['/'].EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesAdded', 'oa{sa{sv}}',
                                      [dbus.ObjectPath(path), {base.SESSION_IFACE: properties}])
    return dbus.ObjectPath(path)


def finish(transfer_path, status):
    '''The transfer's last word, then its object goes, as obexd's does.'''
    if transfer_path not in mockobject.objects:
        return False
    emit(transfer_path, base.TRANSFER_IFACE, {'Status': dbus.String(status, variant_level=1)})
    obex = mockobject.objects['/org/bluez/obex']
    obex.RemoveObject(transfer_path)
    mockobject.objects['/'].EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesRemoved', 'oas',
                                      [dbus.ObjectPath(transfer_path), [base.TRANSFER_IFACE]])
    return False


def SendFile(self, source_file):
    source = Path(str(source_file))
    if not source.is_file():
        raise dbus.exceptions.DBusException('Invalid arguments in method call',
                                            name='org.bluez.obex.Error.InvalidArguments')
    obex = mockobject.objects['/org/bluez/obex']
    outcome = obex.outcomes.get(self.destination, 'complete')
    transfer_path = f'{self.path}/transfer{self.transfers}'
    self.transfers += 1
    size = source.stat().st_size
    props = {
        'Status': dbus.String('queued', variant_level=1),
        'Session': dbus.ObjectPath(self.path, variant_level=1),
        'Name': dbus.String(source.name, variant_level=1),
        'Type': dbus.String('', variant_level=1),
        'Size': dbus.UInt64(size, variant_level=1),
        'Filename': dbus.String(str(source), variant_level=1),
        'Transferred': dbus.UInt64(0, variant_level=1),
    }

    def cancel(transfer):
        obex.cancelled.append(transfer.path)
        GLib.idle_add(finish, transfer.path, 'error')

    self.AddObject(transfer_path, base.TRANSFER_IFACE, props,
                   [('Cancel', '', '', cancel), ('Suspend', '', '', ''), ('Resume', '', '', '')])
    mockobject.objects['/'].EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesAdded', 'oa{sa{sv}}',
                                      [dbus.ObjectPath(transfer_path), {base.TRANSFER_IFACE: props}])

    def halfway():
        if transfer_path not in mockobject.objects:
            return False
        emit(transfer_path, base.TRANSFER_IFACE, {
            'Status': dbus.String('active', variant_level=1),
            'Transferred': dbus.UInt64(size // 2, variant_level=1),
        })
        if outcome == 'hold':
            return False
        GLib.timeout_add(STEP_MS, done)
        return False

    def done():
        if transfer_path not in mockobject.objects:
            return False
        if outcome == 'error':
            return finish(transfer_path, 'error')
        if obex.inbox:
            shutil.copyfile(source, Path(obex.inbox) / source.name)
        emit(transfer_path, base.TRANSFER_IFACE, {'Transferred': dbus.UInt64(size, variant_level=1)})
        return finish(transfer_path, 'complete')

    GLib.timeout_add(STEP_MS, halfway)
    return (dbus.ObjectPath(transfer_path), props)
