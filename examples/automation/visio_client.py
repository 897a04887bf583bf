#!/usr/bin/python3
"""A client of the Visio stand-in over the message bus, written against docs/automation.md only.

It attaches to the running Visio, lists its drawings and their pages, adds a page to the active
drawing, draws a box on it, reads some of the box's cells and saves the drawing:

    visio_client.py 'Z:\\tmp\\example.vsdx'

The bus is the one DADERUD_BUS_ADDRESS names, else the session bus, else the user's private bus
that the component records. One connection serves the whole run: the object references Visio
hands out are good for the life of the connection they were handed to, and for no other.
"""

import os
import struct
import sys

import dbus

INTERFACE = "org.daderud.Com"
SERVER_PATH = "/org/daderud/Com"
VISIO_CLSID = "{00021A20-0000-0000-C000-000000000046}"

# Kinds of call (IDispatch's flags) and of value (VARIANT types).
DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT = 1, 2, 4
VT_EMPTY, VT_I2, VT_I4, VT_R8, VT_BSTR, VT_DISPATCH, VT_BOOL = 0, 2, 3, 5, 8, 9, 11
VT_UNKNOWN, VT_ARRAY = 13, 0x2000


class ComError(Exception):
    """A call that answered a failing HRESULT, with the description the server gave."""

    def __init__(self, member, hr, description=""):
        self.hr = hr & 0xFFFFFFFF
        text = f"{member}: 0x{self.hr:08X}"
        super().__init__(f"{text} {description}" if description else text)


def text_to_wire(text):
    """A text as the bus carries it: its UTF-16 code units."""
    data = text.encode("utf-16-le", "surrogatepass")
    return dbus.Array(struct.unpack(f"<{len(data) // 2}H", data), signature="q")


def text_from_wire(units):
    return struct.pack(f"<{len(units)}H", *units).decode("utf-16-le", "surrogatepass")


def active_bus_name(clsid):
    """The name a process owns while it has registered clsid's running object."""
    return "org.daderud.Com.Active.x" + clsid.strip("{}").replace("-", "")


class ComObject:
    """One object reference: the unique name of the process serving it and its path."""

    def __init__(self, bus, ref):
        self.bus = bus
        self.owner, self.path = str(ref[0]), str(ref[1])
        self.interfaces = [str(i) for i in ref[2]]

    def invoke(self, name, flags, *args):
        reply = self.bus.call_blocking(
            self.owner, self.path, INTERFACE, "Invoke", "sqa(qv)b",
            (name, flags, [self.to_variant(a) for a in args], True))
        hr, result, _code, _source, description, scode = reply
        if hr < 0:
            # DISP_E_EXCEPTION carries the member's own code and description.
            raise ComError(name, scode if scode < 0 else hr, text_from_wire(description))
        return self.from_variant(result)

    def get(self, name):
        return self.invoke(name, DISPATCH_PROPERTYGET)

    def put(self, name, value):
        self.invoke(name, DISPATCH_PROPERTYPUT, value)

    def call(self, name, *args):
        return self.invoke(name, DISPATCH_METHOD, *args)

    def item(self, index):
        """Item(index) of a collection, a property with an argument."""
        return self.invoke("Item", DISPATCH_PROPERTYGET, index)

    @staticmethod
    def to_variant(value):
        if isinstance(value, bool):
            return dbus.Struct((dbus.UInt16(VT_BOOL), dbus.Boolean(value)), signature="qv")
        if isinstance(value, int):
            return dbus.Struct((dbus.UInt16(VT_I4), dbus.Int32(value)), signature="qv")
        if isinstance(value, float):
            return dbus.Struct((dbus.UInt16(VT_R8), dbus.Double(value)), signature="qv")
        if isinstance(value, str):
            return dbus.Struct((dbus.UInt16(VT_BSTR), text_to_wire(value)), signature="qv")
        if isinstance(value, ComObject):
            ref = dbus.Struct((value.owner, value.path,
                               dbus.Array(value.interfaces, signature="s"), True),
                              signature="soasb")
            return dbus.Struct((dbus.UInt16(VT_DISPATCH), ref), signature="qv")
        raise TypeError(f"no VARIANT for {value!r}")

    def from_variant(self, variant):
        vt, value = int(variant[0]), variant[1]
        if vt in (VT_I2, VT_I4):
            return int(value)
        if vt == VT_R8:
            return float(value)
        if vt == VT_BOOL:
            return bool(value)
        if vt == VT_BSTR:
            return text_from_wire(value)
        if vt in (VT_DISPATCH, VT_UNKNOWN):
            return ComObject(self.bus, value) if value[0] else None
        if vt & VT_ARRAY:
            _lower_bound, elements = value
            if vt == VT_ARRAY | VT_BSTR:
                return [text_from_wire(e) for e in elements]
            if vt in (VT_ARRAY | VT_I2, VT_ARRAY | VT_I4, VT_ARRAY | VT_R8):
                return list(elements)
            return [self.from_variant(e) for e in elements]
        return None


def bus_address():
    """The bus the component and Visio meet on, found as they find it."""
    for setting in ("DADERUD_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"):
        if os.environ.get(setting):
            return os.environ[setting]
    # Without either, the user's private bus, recorded by the program that started it.
    runtime = os.environ.get("XDG_RUNTIME_DIR")
    folder = os.path.join(runtime, "daderud") if runtime else f"/tmp/daderud-{os.geteuid()}"
    try:
        with open(os.path.join(folder, "bus.address"), encoding="utf-8") as recorded:
            return recorded.readline().strip()
    except FileNotFoundError:
        raise SystemExit(f"no message bus: none is set and none is recorded in {folder}") from None


def connect():
    return dbus.bus.BusConnection(bus_address())


def attach(bus):
    """Visio's running object (GetActiveObject), or an error that says Visio is not running."""
    try:
        hr, ref = bus.call_blocking(active_bus_name(VISIO_CLSID), SERVER_PATH, INTERFACE,
                                    "GetActiveObject", "s", (VISIO_CLSID,))
    except dbus.exceptions.DBusException as error:
        if error.get_dbus_name() == "org.freedesktop.DBus.Error.ServiceUnknown":
            raise SystemExit("Visio is not running (start it, or let a client of the "
                             "component start it, as docs/automation.md says)") from None
        raise
    if hr < 0:
        raise ComError("GetActiveObject", hr)
    return ComObject(bus, ref)


def main(argv):
    if len(argv) != 2:
        print(f"usage: {argv[0]} WINDOWS-PATH-TO-SAVE-TO", file=sys.stderr)
        return 2
    bus = connect()
    print("connected as", bus.get_unique_name())
    visio = attach(bus)
    print("Visio", visio.get("Version"), "process", visio.get("ProcessID"))

    documents = visio.get("Documents")
    if documents.get("Count") == 0:
        documents.call("Add", "")
    for d in range(1, documents.get("Count") + 1):
        document = documents.item(d)
        pages = document.get("Pages")
        names = [pages.item(p).get("Name") for p in range(1, pages.get("Count") + 1)]
        print(f"drawing {document.get('Name')}: pages {', '.join(names)}")

    document = visio.get("ActiveDocument")
    page = document.get("Pages").call("Add")
    page.put("Name", "Automation")
    print("added page", page.get("Name"))

    box = page.call("DrawRectangle", 1.0, 1.0, 3.0, 2.0)
    box.put("Text", "Reactor R-101")
    # Section 1 (object), row 1 (transform): PinX, PinY, Width, Height in columns 0 to 3.
    cells = {name: box.invoke("CellsSRC", DISPATCH_PROPERTYGET, 1, 1, column)
             for column, name in enumerate(["PinX", "PinY", "Width", "Height"])}
    cells["Width"].put("Formula", "2.5 in")
    print(f"shape {box.get('Name')} (id {box.get('ID')}): {box.get('Text')}")
    for name, cell in cells.items():
        print(f"  {name} = {cell.get('Formula')}")

    document.call("SaveAs", argv[1])
    print("saved", document.get("FullName"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
