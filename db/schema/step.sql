-- A step database: the step record and the text recipe with its unit procedure labels.

CREATE TABLE [Step] (
    [StepID]                  INTEGER,  -- Long Integer
    [StepName]                TEXT,
    [StepVersionName]         TEXT,
    [Description]             TEXT,
    [KeyInputIntermediateID]  INTEGER,  -- Long Integer
    [KeyOutputIntermediateID] INTEGER,  -- Long Integer
    [PlantID]                 INTEGER,  -- Long Integer
    [ProductFactor]           REAL,
    [VisioDocument]           TEXT,
    [InputIntermediate2ID]    INTEGER,  -- Long Integer
    [InputIntermediate3ID]    INTEGER,  -- Long Integer
    [OutputIntermediate2ID]   INTEGER,  -- Long Integer
    [OutputIntermediate3ID]   INTEGER,  -- Long Integer
    [II2ProductFactor]        REAL,
    [II3Productfactor]        REAL,
    [OI2ProductFactor]        REAL,
    [OI3Productfactor]        REAL,
    [BatchSize]               REAL,
    [CleaningFlag]            INTEGER,  -- Yes/No
    [ReadDataTime]            REAL,
    [SimulationTime]          REAL,
    [PotentialBatchSize]      REAL,
    [ScaleFactor]             REAL,
    [ReactionText]            TEXT,     -- Memo
    [AverageBatchTime]        REAL,
    [AverageCycleTime]        REAL,
    [CampaignTime]            REAL,
    [ProductYield]            REAL
);

-- Type and ID select the rows; the component reads Label and UnitProcedureName. A step's unit
-- procedures are the rows of Type 'Unit Procedure', ID being the unit procedure's identifier.
CREATE TABLE [TextRecipe] (
    [Type]              TEXT,
    [ID]                INTEGER,  -- Long Integer
    [Label]             TEXT,
    [UnitProcedureName] TEXT
);

-- The operations of the step's unit procedures, in the order they run. The block diagram of a
-- step shows these.
CREATE TABLE [Operation] (
    [OperationID]     INTEGER,  -- Long Integer
    [UnitProcedureID] INTEGER,  -- Long Integer: the ID of the unit procedure's TextRecipe row
    [OperationOrder]  INTEGER,  -- Integer, from 1 within the unit procedure
    [OperationName]   TEXT,
    [OperationType]   TEXT,     -- "Charge", "Heat", "React", "Transfer", ...
    [EquipmentName]   TEXT,
    [DurationMinutes] REAL
);
