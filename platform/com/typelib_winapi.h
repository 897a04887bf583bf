#pragma once
// Registering a dispatch interface as a server's setup does, so that the system carries it
// between processes (typelib_winapi.cpp alone includes <windows.h>): a type library with the
// interface as a dispinterface, written to a file and registered (RegisterTypeLib enters the
// interface with PSDispatch as its proxy and stub, which under Wine needs the type library).
// A client that asks a local server for that interface (CoCreateInstance, QueryInterface) gets
// it only once it is registered so.

#include <cstdint>
#include <string>

namespace typelib_winapi {

// Answers the system's result (0 when registered). The texts are GUIDs in braces; file is the
// path of the type library to write. The library is made beside it under a name of this
// process's and then takes the file's place in one step, and a file that already holds the
// same library is left as it is: a server of the machine that has the library loaded, or that
// loads it meanwhile, never finds it missing or half written.
std::int32_t RegisterDispatchInterface(const std::u16string& libraryId,
                                       const std::u16string& interfaceId,
                                       const std::u16string& name, const std::u16string& file);

// Where a server's setup keeps the type library named name: in this machine's data
// (FOLDERID_ProgramData\Daderud, made when missing), never beside a program that machines may
// share (a program folder on a network drive, or a build's folder that several Wine prefixes
// run from), since every machine writes, registers and removes its own. Empty when the system
// names no such folder or it cannot be made.
std::u16string MachineTypeLibraryFile(const std::u16string& name);

// Removes the registration of version 1.0 of the library (UnRegisterTypeLib) and the file it
// names; a library that is not registered is no error. Answers the system's result.
std::int32_t UnregisterDispatchInterface(const std::u16string& libraryId);

}  // namespace typelib_winapi
