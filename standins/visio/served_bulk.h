#pragma once
// The bulk calls of shapes and pages, each of which does for many cells or shapes what a
// single call does for one:
//
// - GetFormulas and SetFormulas, of a shape (cells addressed by section, row and column) and of
//   a page (by shape number, section, row and column; shape number 0 is the page's sheet);
// - a page's DropMany, which drops many instances of masters at once and answers their numbers,
//   and its GetNames, SetNames and SetTexts, which read names and write names and texts of
//   many shapes, addressed by number.
//
// An array of numbers may be VT_I2, VT_I4 or VT_VARIANT of numbers; an array of texts VT_VARIANT
// of texts or VT_BSTR. Every argument is checked before anything changes: a call either does
// all it was asked or nothing. Arrays of the wrong kind answer DISP_E_TYPEMISMATCH; empty ones,
// ones of the wrong length and numbers of no shape answer E_INVALIDARG; each failure comes with
// a description.

#include <functional>
#include <optional>

#include "standins/visio/document.h"
#include "standins/visio/served_object.h"

namespace visio_standin {

// Turns one address of `width` numbers into the sheet and the cell, or nothing when no sheet
// has that number.
using ResolveCell = std::function<std::optional<SheetRef>(const short* address, CellAddress& cell)>;
// Reading answers a VT_VARIANT array of VT_BSTR formulas. Writing takes the texts and the flags,
// checks every address and every formula first and then writes them all: a PolylineTo row's A
// cell takes a POLYLINE formula that can be read only (drawing/formula.h, ParsePolyline), else
// the call answers E_INVALIDARG.
HRESULT GetFormulasCall(DispatchArgs args, VARIANT* result, EXCEPINFO* error, std::size_t width,
                        const ResolveCell& resolve);
HRESULT SetFormulasCall(DispatchArgs args, EXCEPINFO* error, std::size_t width,
                        const ResolveCell& resolve);

// The masters a drawing offers to DropMany, by name in any letter case: "Rectangle", a box of
// 1 by 1 inch, the shape DrawRectangle draws; "Line", a line 1 inch long from left to right, the
// shape DrawLine draws; and "Polyline", the line DrawPolyline draws through two points 1 inch
// apart from left to right (its frame not turned) but with a geometry of a MoveTo row and one
// PolylineTo row through no point yet (drawing/geometry.h, MakeRoutedPolyline), for a route
// written into its cells. An instance is that shape with its pin at the point given, named
// "Sheet.<number>" as a drawn shape is. Answers a VT_I2 array of the new shapes' numbers.
HRESULT DropManyCall(DispatchArgs args, VARIANT* result, EXCEPINFO* error, SheetRef page);
// DrawPolyline(xy, flags): a one-dimensional line (flags with visPolyline1D, 8) through the
// points that the numbers of xy (a VT_R8 array, inches, two a point, at least two points) give,
// answering the new shape; its route is its geometry (drawing/geometry.h, MakeRoutedLine).
// Fewer than two points, an odd count or a number that is not finite is E_INVALIDARG, a
// polyline of two dimensions E_NOTIMPL.
HRESULT DrawPolylineCall(DispatchArgs args, VARIANT* result, EXCEPINFO* error, SheetRef page,
                         const std::function<void(int id)>& answer);

// Names answer a VT_VARIANT array of VT_BSTR names ("ThePage" for the page's sheet). Names and
// texts are written as given; the page's sheet takes neither (E_ACCESSDENIED).
HRESULT GetNamesCall(DispatchArgs args, VARIANT* result, EXCEPINFO* error, SheetRef page);
HRESULT SetNamesCall(DispatchArgs args, EXCEPINFO* error, SheetRef page);
HRESULT SetTextsCall(DispatchArgs args, EXCEPINFO* error, SheetRef page);

// The description of a failure to find a cell, and of a polyline formula that cannot be read.
std::u16string NoCellDescription(CellAddress key);
std::u16string NoPolylineDescription(CellAddress key);

}  // namespace visio_standin
