#pragma once
// Forward declarations of the wrapper classes over Visio's automation objects, for code that
// passes them by reference without calling into Visio.

// A Visio shape wrapper; it may hold no shape.
class CVisioShape;
