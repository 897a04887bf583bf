-- The host's projects database. It is password protected; the component reads the report
-- options only.

CREATE TABLE [ReportOptions] (
    [ReportID]  INTEGER,  -- Long Integer
    [VersionID] INTEGER   -- Long Integer
);

-- The processes of the projects, and the steps of each in the order they run. The block
-- diagram of a process shows these steps.
CREATE TABLE [Process] (
    [ProcessID]   INTEGER,  -- Long Integer
    [ProcessName] TEXT,
    [ProjectName] TEXT,
    [Description] TEXT      -- Memo
);

CREATE TABLE [ProcessStep] (
    [ProcessID]       INTEGER,  -- Long Integer
    [StepID]          INTEGER,  -- Long Integer
    [StepOrder]       INTEGER,  -- Integer, from 1
    [StepName]        TEXT,
    [StepVersionName] TEXT,
    [EquipmentName]   TEXT,     -- the main equipment item of the step
    [DurationHours]   REAL,
    [InputMaterial]   TEXT,     -- what the step takes in from inventory, or empty
    [OutputMaterial]  TEXT,     -- what it hands to the next step or to inventory
    [Utility]         TEXT      -- the utility it uses, or empty
);

-- What each step of a process releases to air per batch, component by component: the vapour
-- emissions the process block diagram shows when their report is on.
CREATE TABLE [StepEmission] (
    [ProcessID] INTEGER,  -- Long Integer
    [StepID]    INTEGER,  -- Long Integer
    [Component] TEXT,
    [Mass]      REAL      -- kg per batch
);
