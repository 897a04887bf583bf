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

-- Type and ID select the rows; the component reads Label and UnitProcedureName.
CREATE TABLE [TextRecipe] (
    [Type]              TEXT,
    [ID]                INTEGER,  -- Long Integer
    [Label]             TEXT,
    [UnitProcedureName] TEXT
);
