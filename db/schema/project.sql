-- A project file: the launch option of the equipment diagram and the plant model that the
-- equipment-diagram add-on draws.

-- One row per option, as in the layout database; the launch sequence reads "m_show_launch".
CREATE TABLE [VisOptions] (
    [Property] TEXT,
    [Value]    TEXT
);

-- One row: the project's name and where the plant stands.
CREATE TABLE [Project] (
    [ProjectName] TEXT,
    [Site]        TEXT,
    [Description] TEXT  -- Memo
);

-- The plant's equipment items.
CREATE TABLE [Equipment] (
    [EquipmentID]      INTEGER,  -- Long Integer
    [EquipmentName]    TEXT,     -- the tag, such as "R-101"
    [EquipmentClass]   TEXT,     -- "Reactor", "Receiver", "Filter", ...
    [Capacity]         REAL,
    [CapacityUnit]     TEXT,     -- "L", "m2", "kg/h"
    [HeatTransferArea] REAL,     -- square metres; 0 when the item has none
    [Material]         TEXT,     -- material of construction
    [LiningMaterial]   TEXT      -- empty when unlined
);

-- Where the plant's 3D layout (the one its animation shows) stands each equipment item, in
-- metres: X along the building, Y across it, Z the height of the item's base above the ground
-- floor. An item without a row has no place in the layout.
CREATE TABLE [EquipmentPosition] (
    [EquipmentID] INTEGER,  -- Long Integer
    [X]           REAL,
    [Y]           REAL,
    [Z]           REAL
);

-- The steps of the project's processes, in the order the plant runs them.
CREATE TABLE [ProjectStep] (
    [StepID]      INTEGER,  -- Long Integer
    [ProcessID]   INTEGER,  -- Long Integer
    [ProcessName] TEXT,
    [StepOrder]   INTEGER,  -- Integer, from 1 within the process
    [StepName]    TEXT
);

-- The streams between equipment items, each of one kind: 0 input, 1 output, 2 intermediate,
-- 3 utility. An input comes from inventory (source 0), an output goes to inventory
-- (destination 0).
CREATE TABLE [Stream] (
    [StreamID]               INTEGER,  -- Long Integer
    [StreamName]             TEXT,
    [StreamKind]             INTEGER,  -- Integer
    [SourceEquipmentID]      INTEGER,  -- Long Integer
    [DestinationEquipmentID] INTEGER,  -- Long Integer
    [StepID]                 INTEGER,  -- Long Integer
    [PrimaryMaterial]        TEXT,
    [FlowRate]               REAL,     -- litres per hour
    [Temperature]            REAL,     -- degrees Celsius
    [Pressure]               REAL,     -- bar (absolute); 0 when not known
    [StartTime]              REAL,     -- hours from the start of the batch
    [EndTime]                REAL,     -- hours; the transfer runs from StartTime to EndTime
    [HeatDuty]               REAL      -- MJ per batch put into the process (negative: taken
                                       -- out); 0 for a stream that carries no duty
);

-- What one batch of a stream carries, component by component and phase by phase; a component
-- present in two phases has a row for each.
CREATE TABLE [StreamComponent] (
    [StreamID]      INTEGER,  -- Long Integer
    [ComponentName] TEXT,
    [Phase]         TEXT,     -- "Vapour", "Liquid" or "Solid"
    [Mass]          REAL,     -- kg
    [Moles]         REAL,     -- kmol
    [Volume]        REAL      -- litres, at the stream's temperature and pressure
);

-- The unit procedures of each step, in the order the step runs them. UnitProcedureID is the ID
-- of the procedure's 'Unit Procedure' row in the step database's text recipe.
CREATE TABLE [ProjectUnitProcedure] (
    [StepID]            INTEGER,  -- Long Integer
    [UnitProcedureID]   INTEGER,  -- Long Integer
    [ProcedureOrder]    INTEGER,  -- Integer, from 1 within the step
    [Label]             TEXT,     -- "UP1"
    [UnitProcedureName] TEXT
);

-- The equipment items a unit procedure runs in, its main item first.
CREATE TABLE [UnitProcedureEquipment] (
    [StepID]          INTEGER,  -- Long Integer
    [UnitProcedureID] INTEGER,  -- Long Integer
    [EquipmentID]     INTEGER   -- Long Integer
);
