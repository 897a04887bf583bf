#pragma once
// The cell addresses of Visio's ShapeSheet that the component and the add-ons use: section,
// row and column indexes, as Visio numbers them.

// Sections.
inline constexpr short visSectionObject = 1;
inline constexpr short visSectionCharacter = 3;
// The first geometry section; row 0 is its component row, the vertex rows follow.
inline constexpr short visSectionFirstComponent = 10;

// Rows of the object section.
inline constexpr short visRowXFormOut = 1;
inline constexpr short visRowLine = 2;
inline constexpr short visRowFill = 3;
inline constexpr short visRowXForm1D = 4;
inline constexpr short visRowPage = 10;
inline constexpr short visRowText = 11;
inline constexpr short visRowTextXForm = 12;

// Rows of a geometry section, and the tags of the kinds of row.
inline constexpr short visRowComponent = 0;
inline constexpr short visRowVertex = 1;
inline constexpr short visRowLast = -2;  // where AddRows appends
inline constexpr short visTagMoveTo = 138;
inline constexpr short visTagLineTo = 139;
inline constexpr short visTagPolylineTo = 193;
inline constexpr short visTagNURBSTo = 195;

// Columns of a vertex row and of the component row.
inline constexpr short visX = 0;
inline constexpr short visY = 1;
inline constexpr short visPolylineData = 2;  // a PolylineTo row's A: its POLYLINE formula
inline constexpr short visCompNoFill = 0;
inline constexpr short visCompNoLine = 1;

// Columns of the text block format row.
inline constexpr short visTxtBlkBkgnd = 5;

// Columns of the shape transform row.
inline constexpr short visXFormPinX = 0;
inline constexpr short visXFormPinY = 1;
inline constexpr short visXFormWidth = 2;
inline constexpr short visXFormHeight = 3;
inline constexpr short visXFormLocPinX = 4;
inline constexpr short visXFormLocPinY = 5;
inline constexpr short visXFormAngle = 6;

// Columns of the line format row.
inline constexpr short visLineWeight = 0;
inline constexpr short visLineColor = 1;
inline constexpr short visLinePattern = 2;
inline constexpr short visLineRounding = 3;
inline constexpr short visLineBeginArrow = 5;
inline constexpr short visLineEndArrow = 6;

// Columns of the end points row of a one-dimensional shape.
inline constexpr short vis1DBeginX = 0;
inline constexpr short vis1DBeginY = 1;
inline constexpr short vis1DEndX = 2;
inline constexpr short vis1DEndY = 3;

// Columns of the first row of the character section.
inline constexpr short visCharacterFont = 0;
inline constexpr short visCharacterColor = 1;
inline constexpr short visCharacterSize = 7;

// Columns of the fill format row.
inline constexpr short visFillForegnd = 0;
inline constexpr short visFillBkgnd = 1;
inline constexpr short visFillPattern = 2;

// Columns of the page properties row (of a page's own sheet).
inline constexpr short visPageWidth = 0;
inline constexpr short visPageHeight = 1;
inline constexpr short visPageScale = 4;
inline constexpr short visPageDrawingScale = 5;

// Columns of the text transform row.
inline constexpr short visXFormTxtPinX = 0;
inline constexpr short visXFormTxtPinY = 1;
inline constexpr short visXFormTxtWidth = 2;
inline constexpr short visXFormTxtHeight = 3;
inline constexpr short visXFormTxtAngle = 6;

// Flags of DrawPolyline.
inline constexpr short visPolyline1D = 8;

// Flags of SetFormulas.
inline constexpr short visSetBlastGuards = 2;
inline constexpr short visSetUniversalSyntax = 4;
