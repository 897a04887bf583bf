-- A language database of the host: the texts of its user interface in one language.

CREATE TABLE [Caption] (
    [CaptionID] INTEGER,  -- Long Integer
    [Language]  TEXT,
    [Text]      TEXT
);
