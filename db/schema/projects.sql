-- The host's projects database. It is password protected; the component reads the report
-- options only.

CREATE TABLE [ReportOptions] (
    [ReportID]  INTEGER,  -- Long Integer
    [VersionID] INTEGER   -- Long Integer
);
