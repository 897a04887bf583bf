-- A project's layout database: the equipment-diagram options and the saved equipment layout.

-- One row per option: Property is the option key, Value its text form.
CREATE TABLE [VisOptions] (
    [Property] TEXT,
    [Value]    TEXT
);

-- One row per saved diagram shape; the text columns hold Visio cell formulas.
CREATE TABLE [VisEquipment] (
    [EquipmentID]          INTEGER,  -- Long Integer
    [Fill_visFillBkgnd]    TEXT,
    [Fill_visFillForegnd]  TEXT,
    [Fill_visFillPattern]  TEXT,
    [Line_visLineColor]    TEXT,
    [Line_visLineWeight]   TEXT,
    [Shape_visXFormHeight] TEXT,
    [Shape_visXFormPinX]   TEXT,
    [Shape_visXFormPinY]   TEXT,
    [Shape_visXFormWidth]  TEXT,
    [Text_visXFormPinX]    TEXT,
    [Text_visXFormPinY]    TEXT,
    [VisPageNumber]        INTEGER,  -- Long Integer
    [ShapeType]            INTEGER,  -- Integer (16-bit)
    [ShapeIndex]           INTEGER   -- Long Integer
);
