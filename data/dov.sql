-- Layout of dov.mdb, the database that ships beside the program.
-- The build creates the file from this script; the program itself never creates tables.

-- The current data log: one row a sample.
CREATE TABLE DataMeasure (
    SeqNo        INTEGER,
    RecTime      TEXT,
    PVal1 REAL, SVal1 REAL,
    PVal2 REAL, SVal2 REAL,
    PVal3 REAL, SVal3 REAL,
    PVal4 REAL, SVal4 REAL,
    PVal5 REAL, SVal5 REAL,
    PVal6 REAL, SVal6 REAL,
    PVal7 REAL, SVal7 REAL,
    PVal8 REAL, SVal8 REAL,
    Reason3      INTEGER,
    Comment      TEXT,
    TimeTick     REAL,
    DiffLastTime REAL
);
CREATE INDEX DataMeasure_SeqNo ON DataMeasure (SeqNo);

-- One row a saved data log.
CREATE TABLE DataMeasureM (
    LogID   TEXT,
    LogDate DATETIME NOT NULL DEFAULT (datetime('now', 'localtime')),
    CHNum   INTEGER,
    RecNum  INTEGER
);
CREATE INDEX DataMeasureM_LogID ON DataMeasureM (LogID);

-- The samples of every saved data log.
CREATE TABLE DataMeasureD (
    LogID        TEXT,
    SeqNo        INTEGER,
    RecTime      TEXT,
    PVal1 REAL, SVal1 REAL,
    PVal2 REAL, SVal2 REAL,
    PVal3 REAL, SVal3 REAL,
    PVal4 REAL, SVal4 REAL,
    PVal5 REAL, SVal5 REAL,
    PVal6 REAL, SVal6 REAL,
    PVal7 REAL, SVal7 REAL,
    PVal8 REAL, SVal8 REAL,
    Reason3      INTEGER,
    Comment      TEXT,
    TimeTick     REAL,
    DiffLastTime REAL
);
CREATE INDEX DataMeasureD_LogID ON DataMeasureD (LogID, SeqNo);

-- The step cells of saved program files, 120 rows a file.
CREATE TABLE ProgramMemory (
    MemCase TEXT,
    MemNo   INTEGER,
    MemData TEXT
);
CREATE INDEX ProgramMemory_MemCase ON ProgramMemory (MemCase, MemNo);

-- The chain combos of saved program files, 13 rows a file.
CREATE TABLE ProgramChain (
    MemCase  TEXT,
    ProgNo   INTEGER,
    ProgData TEXT
);
CREATE INDEX ProgramChain_MemCase ON ProgramChain (MemCase, ProgNo);

-- The header items of the sequence being edited.
CREATE TABLE DOVSeqHead (
    Item                   TEXT,
    "The Current Settings" REAL,
    "Update"               REAL
);

-- The points of the sequence being edited.
CREATE TABLE DOVSeqData (
    "Index"      INTEGER,
    DurTime      REAL,
    "Current"    REAL,
    SlewrateUp   REAL,
    SlewrateDown REAL
);
