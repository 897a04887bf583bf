#!/usr/bin/python3
"""A client of the Visio stand-in over the message bus, written against docs/automation.md only.

It attaches to the running Visio, lists its drawings and their pages, adds a page to the active
drawing, draws a box on it, reads some of the box's cells and saves the drawing:

    visio_client.py 'Z:\\tmp\\example.vsdx'

With --start it starts Visio from the registry when none is running, as COM's activation does
(the registry is read with daderud-reg, or the program --reg names):

    visio_client.py --start 'Z:\\tmp\\example.vsdx'

The bus is the one DADERUD_BUS_ADDRESS names, else the session bus, else the user's private bus
that the component records. One connection serves the whole run: the object references Visio
hands out are good for the life of the connection they were handed to, and for no other.
"""

import argparse
import os
import re
import struct
import subprocess
import sys
import time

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


def class_bus_name(clsid):
    """The name a process owns while it has registered clsid's class object."""
    return "org.daderud.Com.Class.x" + clsid.strip("{}").replace("-", "")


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


def has_owner(bus, name):
    """Whether a process owns name on the bus now."""
    daemon = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
    return bool(dbus.Interface(daemon, "org.freedesktop.DBus").NameHasOwner(name))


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


# Starting a server from the registry.

def registry_default(reg, key):
    """The default value of a registry key, as `daderud-reg query KEY /ve` prints it."""
    out = subprocess.run([reg, "query", key, "/ve"], capture_output=True, text=True, check=False)
    for line in out.stdout.splitlines():
        parts = re.split(r" {4}", line.strip(), maxsplit=2)
        if len(parts) == 3 and parts[0] == "(Default)" and parts[1] in ("REG_SZ", "REG_EXPAND_SZ"):
            return parts[2]
    raise SystemExit(f"the registry has no default value in {key}")


def split_command_line(text):
    """A Windows command line split as CommandLineToArgvW splits it."""
    # The program: to the next quote when quoted, else to the first blank.
    if text.startswith('"'):
        end = text.find('"', 1)
        end = len(text) if end < 0 else end
        args, i = [text[1:end]], end + 1
    else:
        end = re.search(r"[ \t]|$", text).start()
        args, i = [text[:end]], end
    while True:
        while i < len(text) and text[i] in " \t":
            i += 1
        if i >= len(text):
            return args
        arg, quoted = "", False
        while i < len(text) and (quoted or text[i] not in " \t"):
            if text[i] == "\\":
                n = len(text[i:]) - len(text[i:].lstrip("\\"))
                i += n
                if i < len(text) and text[i] == '"':
                    arg += "\\" * (n // 2)
                    if n % 2:
                        arg += '"'
                        i += 1
                    continue
                arg += "\\" * n
            elif text[i] == '"':
                if quoted and text[i + 1:i + 2] == '"':
                    arg += '"'
                    i += 1
                    quoted = False
                else:
                    quoted = not quoted
                i += 1
            else:
                arg += text[i]
                i += 1
        args.append(arg)


def native_path(windows_path):
    """The file a Windows path names: Z: is /, another drive X the folder DADERUD_DRIVE_X names
    (else ~/.local/share/daderud/drives/x); names are matched whatever their letter case."""
    path = windows_path.replace("\\", "/")
    if re.match(r"^[A-Za-z]:", path):
        letter, path = path[0].upper(), path[2:].lstrip("/")
        root = os.environ.get(f"DADERUD_DRIVE_{letter}")
        if root is None:
            data = os.environ.get("XDG_DATA_HOME",
                                  os.path.join(os.path.expanduser("~"), ".local", "share"))
            root = "/" if letter == "Z" else os.path.join(data, "daderud", "drives", letter.lower())
        path = os.path.join(root, path)
    found = "/" if path.startswith("/") else ""
    for name in filter(None, path.split("/")):
        exact = os.path.join(found, name)
        if not os.path.exists(exact) and os.path.isdir(found or "."):
            same = sorted(e for e in os.listdir(found or ".") if e.lower() == name.lower())
            exact = os.path.join(found, same[0]) if same else exact
        found = exact
    return found


def start_from_registry(bus, reg, prog_id, bound_seconds=30):
    """Starts the local server of prog_id's class, as COM's activation does, and waits until it
    has registered its class object."""
    clsid = registry_default(reg, f"HKCR\\{prog_id}\\CLSID")
    command = registry_default(reg, f"HKCR\\CLSID\\{clsid}\\LocalServer32")
    program, *args = split_command_line(command)
    # A process of its own that outlives this client, holding none of its files.
    server = subprocess.Popen([native_path(program), *args, "-Embedding"], start_new_session=True,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + bound_seconds
    # python3-dbus without a main loop sees no signals: ask whether the name is owned yet.
    while not has_owner(bus, class_bus_name(clsid)):
        if server.poll() is not None:
            raise SystemExit(f"{program} exited with status {server.returncode} before it "
                             "registered")
        if time.monotonic() > deadline:
            server.kill()
            raise SystemExit(f"{program} did not register in {bound_seconds} seconds")
        time.sleep(0.05)
    return clsid


def main(argv):
    parser = argparse.ArgumentParser(description="Draws a page in Visio over the message bus.")
    parser.add_argument("save_to", metavar="WINDOWS-PATH-TO-SAVE-TO")
    parser.add_argument("--start", action="store_true",
                        help="start Visio from the registry when none is running")
    parser.add_argument("--reg", default="daderud-reg", help="the registry's command line")
    options = parser.parse_args(argv[1:])
    bus = connect()
    print("connected as", bus.get_unique_name())
    if options.start and not has_owner(bus, active_bus_name(VISIO_CLSID)):
        print("started Visio", start_from_registry(bus, options.reg, "Visio.Application"))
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

    document.call("SaveAs", options.save_to)
    print("saved", document.get("FullName"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
