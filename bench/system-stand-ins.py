#!/usr/bin/python3
"""Starts the stand-ins of UPower, BlueZ and NetworkManager (python3-dbusmock) on the session's
second bus with a machine of the benchmark's own: a battery at 47 %, a mouse at 18 %, a Bluetooth
headset at 64 %, Wi-Fi. Prints "ready" and runs until stdin closes."""
import subprocess
import sys
import time

import dbus

def start(template):
    return subprocess.Popen([sys.executable, "-m", "dbusmock", "--system", "--template", template],
                            stdout=subprocess.DEVNULL)

def proxy(bus, name, path):
    for _ in range(100):
        try:
            return bus.get_object(name, path)
        except dbus.exceptions.DBusException:
            time.sleep(0.1)
    raise SystemExit(f"{name} did not start")

servers = [start("upower"), start("bluez5"), start("networkmanager")]
bus = dbus.SystemBus()
mock = "org.freedesktop.DBus.Mock"
upower = proxy(bus, "org.freedesktop.UPower", "/org/freedesktop/UPower")
upower.AddDischargingBattery("bat0", "Bateria", 47.0, dbus.Int64(5400), dbus_interface=mock)
mouse = upower.AddDischargingBattery("mouse", "Mouse", 18.0, dbus.Int64(0), dbus_interface=mock)
upower.SetDeviceProperties(mouse, {"Type": dbus.UInt32(5), "PowerSupply": False}, dbus_interface=mock)
upower.Set("org.freedesktop.UPower", "OnBattery", True, dbus_interface="org.freedesktop.DBus.Properties")
bluez = proxy(bus, "org.bluez", "/")
bluez.AddAdapter("hci0", "Notebook", dbus_interface="org.bluez.Mock")
bluez.AddDevice("hci0", "11:22:33:44:55:66", "Fones", dbus_interface="org.bluez.Mock")
bluez.ConnectDevice("hci0", "11:22:33:44:55:66", dbus_interface="org.bluez.Mock")
device = proxy(bus, "org.bluez", "/org/bluez/hci0/dev_11_22_33_44_55_66")
device.AddProperties("org.bluez.Battery1", {"Percentage": dbus.Byte(64)}, dbus_interface=mock)
nm = proxy(bus, "org.freedesktop.NetworkManager", "/org/freedesktop/NetworkManager")
nm.AddWiFiDevice("wifi0", "wlan0", dbus.UInt32(100), dbus_interface=mock)
print("ready", flush=True)
sys.stdin.read()
for s in servers:
    s.terminate()
