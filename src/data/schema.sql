-- The tables of my_database.mdb: the only description of them. makedb and the tests make
-- files from this script; Database checks an opened file against it.
--
-- Conventions:
--   * every key is INTEGER PRIMARY KEY AUTOINCREMENT, so ids only ever increase;
--   * dates are ISO text 'yyyy-MM-dd';
--   * yes/no values, flags and deletion marks are the integers 0 and 1;
--   * money is REAL roubles with kopecks as the fraction, rounded to the kopeck;
--   * text columns default to empty text; where an entry box limits the length, the limit is
--     noted beside the column (SQLite itself does not enforce it).
-- Column order matters: the bank editors address bank columns 2..7 and the organisation's
-- details window org_info columns 2..14 by position (counting from 0).
--
-- Every table the users edit has row_version (added in version 4, the last column then; columns
-- added later follow it): each change of a row counts it up, and a save of an edited row names the version it read, so that a row another
-- user changed or marked in the meantime is not written over.

-- The schema's version. A file of an older version is upgraded when it is opened, by the steps
-- of SchemaUpgrade; each new table or column is written here as well.
PRAGMA user_version = 8;

-- Payment orders.
CREATE TABLE payment (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    number      INTEGER NOT NULL DEFAULT 0,      -- document number
    my_account  INTEGER NOT NULL DEFAULT 0,      -- account.id of an own account (payer)
    id_org      INTEGER NOT NULL DEFAULT 0,      -- contractor.id (payee)
    org_account INTEGER NOT NULL DEFAULT 0,      -- account.id of the payee's account
    data_plat   TEXT,                            -- date of the order
    aspect      TEXT DEFAULT '',                 -- kind of payment
    iskpp       INTEGER NOT NULL DEFAULT 0,      -- 1 = print the payer's KPP
    queue       INTEGER NOT NULL DEFAULT 6,      -- payment priority
    commenting  TEXT DEFAULT '',                 -- purpose of payment, may hold line breaks
    sum         REAL NOT NULL DEFAULT 0,         -- amount
    nds         INTEGER NOT NULL DEFAULT 20,     -- VAT rate, whole percent
    nds_sum     REAL NOT NULL DEFAULT 0,         -- VAT included in the amount
    auto        TEXT DEFAULT '',                 -- what printing appends to the purpose
    isdelete    INTEGER NOT NULL DEFAULT 0,
    -- The budget fields of an order to the budget (form fields 101, 104-109 and 22), empty for
    -- any other order. Added in version 3, after the older columns.
    status      TEXT DEFAULT '',                 -- 101: the payer's status, two digits
    kbk         TEXT DEFAULT '',                 -- 104: budget classification code
    oktmo       TEXT DEFAULT '',                 -- 105: OKTMO code
    basis       TEXT DEFAULT '',                 -- 106: basis of the payment
    period      TEXT DEFAULT '',                 -- 107: tax period
    docnumber   TEXT DEFAULT '',                 -- 108: number of the basis document
    docdate     TEXT DEFAULT '',                 -- 109: date of the basis document, dd.mm.yyyy
    uin         TEXT DEFAULT '',                 -- 22: unique accrual identifier (UIN)
    row_version INTEGER NOT NULL DEFAULT 0,      -- counts the changes; added in version 4
    -- What the bank did with the order; added in version 6.
    bank_state  INTEGER NOT NULL DEFAULT 0,      -- 0 = nothing known, 1 = written to an
                                                 -- exchange file, 2 = executed by the bank
    bank_date   TEXT,                            -- the file's date, or the statement's
                                                 -- ДатаСписано
    -- What the journal's search finds the order by: its number, the payee's name and INN and
    -- the purpose, case folded, "ё" as "е", spaces collapsed; written by the program with the
    -- order. Added in version 7.
    search_text TEXT
);
CREATE INDEX payment_data_plat ON payment (data_plat);
-- The journal's sorts by number, amount and payee (added in version 7).
CREATE INDEX payment_number ON payment (number);
CREATE INDEX payment_sum ON payment (sum);
CREATE INDEX payment_payee ON payment (id_org);
-- The orders still without a search text (stored by another writer): looked up at every open
-- and filled then, so the index is empty but for a moment (added in version 7).
CREATE INDEX payment_search_missing ON payment (id) WHERE search_text IS NULL;

-- Payees.
CREATE TABLE contractor (
    id           INTEGER PRIMARY KEY AUTOINCREMENT,
    id_field     INTEGER NOT NULL DEFAULT 0,     -- fieldscontractor.id, 0 = no group
    name         TEXT DEFAULT '',                -- short name
    type         INTEGER NOT NULL DEFAULT 0,     -- 0 = organisation, 1 = entrepreneur
    full_name    TEXT DEFAULT '',
    phone        TEXT DEFAULT '',
    inn          TEXT DEFAULT '',
    post_address TEXT DEFAULT '',
    _number      TEXT DEFAULT '',                -- passport series
    number       TEXT DEFAULT '',                -- passport number
    data         TEXT,                           -- passport issue date
    ovd          TEXT DEFAULT '',                -- passport issued by
    isdelete     INTEGER NOT NULL DEFAULT 0,
    kpp          TEXT DEFAULT '',                -- KPP; added in version 3
    row_version  INTEGER NOT NULL DEFAULT 0      -- added in version 4
);
-- The journal's sort by payee (added in version 7).
CREATE INDEX contractor_name ON contractor (name);

-- Bank accounts: own ones (id_org = 0) and the contractors'.
CREATE TABLE account (
    id        INTEGER PRIMARY KEY AUTOINCREMENT,
    name      TEXT DEFAULT '',                   -- up to 50
    r_account TEXT DEFAULT '',                   -- up to 50; 20 digits when correct
    id_bank   INTEGER NOT NULL DEFAULT 0,        -- bank.id
    id_org    INTEGER NOT NULL DEFAULT 0,        -- 0 = own account, else contractor.id
    isdefault INTEGER NOT NULL DEFAULT 0,        -- 1 = the organisation's main account
    isdelete  INTEGER NOT NULL DEFAULT 0,
    row_version INTEGER NOT NULL DEFAULT 0       -- added in version 4
);
CREATE INDEX account_id_org ON account (id_org);

-- Banks; columns 2..7 are addressed by position.
CREATE TABLE bank (
    id        INTEGER PRIMARY KEY AUTOINCREMENT, -- 0
    id_field  INTEGER NOT NULL DEFAULT 0,        -- 1: fieldsbank.id, 0 = no group
    name      TEXT DEFAULT '',                   -- 2
    sity      TEXT DEFAULT '',                   -- 3: location
    bik       TEXT DEFAULT '',                   -- 4
    k_account TEXT DEFAULT '',                   -- 5: correspondent account
    address   TEXT DEFAULT '',                   -- 6
    phones    TEXT DEFAULT '',                   -- 7
    isdelete  INTEGER NOT NULL DEFAULT 0,        -- 8
    row_version INTEGER NOT NULL DEFAULT 0       -- 9: added in version 4
);

-- Groups of the grouped reference books.
CREATE TABLE fieldsbank (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    name        TEXT DEFAULT '',
    isdelete    INTEGER NOT NULL DEFAULT 0,
    row_version INTEGER NOT NULL DEFAULT 0       -- added in version 4
);

CREATE TABLE fieldscontractor (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    name        TEXT DEFAULT '',
    isdelete    INTEGER NOT NULL DEFAULT 0,
    row_version INTEGER NOT NULL DEFAULT 0       -- added in version 4
);

CREATE TABLE fieldsnomenclature (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    name        TEXT DEFAULT '',
    isdelete    INTEGER NOT NULL DEFAULT 0,
    row_version INTEGER NOT NULL DEFAULT 0       -- added in version 4
);

-- Goods and services.
CREATE TABLE nomenclature (
    id       INTEGER PRIMARY KEY AUTOINCREMENT,
    id_field INTEGER NOT NULL DEFAULT 0,         -- fieldsnomenclature.id, 0 = no group
    name     TEXT DEFAULT '',                    -- up to 50
    price    REAL NOT NULL DEFAULT 0,
    country  TEXT DEFAULT '',                    -- up to 50
    unit     INTEGER NOT NULL DEFAULT 0,         -- units.id
    isnds    INTEGER NOT NULL DEFAULT 0,         -- 1 = VAT applies
    isnsp    INTEGER NOT NULL DEFAULT 0,         -- 1 = sales tax applies
    ndsin    INTEGER NOT NULL DEFAULT 0,         -- 1 = VAT included in the price
    nspin    INTEGER NOT NULL DEFAULT 0,         -- 1 = sales tax included in the price
    nds      INTEGER NOT NULL DEFAULT 0,         -- VAT rate, up to two digits
    nsp      INTEGER NOT NULL DEFAULT 0,         -- sales-tax rate, one digit
    isdelete INTEGER NOT NULL DEFAULT 0,
    row_version INTEGER NOT NULL DEFAULT 0       -- added in version 4
);

-- Units of measure.
CREATE TABLE units (
    id        INTEGER PRIMARY KEY AUTOINCREMENT,
    code      TEXT DEFAULT '',                   -- up to 50
    shortname TEXT DEFAULT '',                   -- up to 50
    fullname  TEXT DEFAULT '',                   -- up to 225
    isdelete  INTEGER NOT NULL DEFAULT 0,
    row_version INTEGER NOT NULL DEFAULT 0       -- added in version 4
);

-- The organisation's own details; only the first row is used. Columns 2..14 are addressed
-- by position.
CREATE TABLE org_info (
    id            INTEGER PRIMARY KEY AUTOINCREMENT, -- 0
    reg_date      TEXT,                          -- 1: registration date
    name          TEXT DEFAULT '',               -- 2
    full_title    TEXT DEFAULT '',               -- 3
    legal_address TEXT DEFAULT '',               -- 4
    post_addr     TEXT DEFAULT '',               -- 5
    phones        TEXT DEFAULT '',               -- 6
    inn           TEXT DEFAULT '',               -- 7
    kpp           TEXT DEFAULT '',               -- 8
    okonh         TEXT DEFAULT '',               -- 9
    okpo          TEXT DEFAULT '',               -- 10
    activity      TEXT DEFAULT '',               -- 11
    okopf         TEXT DEFAULT '',               -- 12
    okfs          TEXT DEFAULT '',               -- 13
    legal_form    TEXT DEFAULT '',               -- 14
    row_version   INTEGER NOT NULL DEFAULT 0     -- 15: added in version 4
);

-- The Bank of Russia's directory of BIKs (its ED807 file), replaced whole by each load; the bank
-- editors fill and compare banks from it. Added in version 2.
CREATE TABLE bic_directory (
    id              INTEGER PRIMARY KEY AUTOINCREMENT,
    bik             TEXT NOT NULL,                 -- 9 digits
    name            TEXT DEFAULT '',               -- the participant's name
    settlement_type TEXT DEFAULT '',               -- "г", "пгт", "с", ...
    settlement      TEXT DEFAULT '',               -- the settlement's name
    postal_index    TEXT DEFAULT '',
    address         TEXT DEFAULT '',
    k_account       TEXT DEFAULT '',               -- correspondent account, or the single
                                                   -- treasury account of a Treasury body
    status          TEXT DEFAULT '',               -- the participant's status ("PSAC", ...)
    directory_date  TEXT                           -- the directory's business day
);
CREATE UNIQUE INDEX bic_directory_bik ON bic_directory (bik);

-- The numbers proposed to new payment orders whose editors are open, so that two programs on
-- one file are never proposed the same number. A hold is written in the same immediate
-- transaction that reads the last order and the other holds; it is taken away when its editor
-- closes, and one that a program left behind (it was killed, or its computer went off) expires.
-- A server database holds these numbers in advisory locks instead and leaves the table empty.
-- Added in version 5.
CREATE TABLE number_hold (
    id      INTEGER PRIMARY KEY AUTOINCREMENT,
    number  INTEGER NOT NULL,                    -- the number held
    holder  TEXT NOT NULL,                       -- the running program: an id made at its start
    host    TEXT DEFAULT '',                     -- the computer it runs on
    pid     INTEGER NOT NULL DEFAULT 0,          -- its process there
    held_at TEXT NOT NULL                        -- when, UTC, 'yyyy-MM-ddTHH:mm:ssZ'
);
CREATE UNIQUE INDEX number_hold_number ON number_hold (number);

-- The bank statements imported: one row per own account and period of a statement file, with
-- the balances the bank gave. Added in version 6.
CREATE TABLE statement (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    r_account   TEXT DEFAULT '',                 -- the own account, 20 digits
    date_from   TEXT,                            -- ДатаНачала
    date_to     TEXT,                            -- ДатаКонца
    opening     REAL NOT NULL DEFAULT 0,         -- НачальныйОстаток
    incoming    REAL NOT NULL DEFAULT 0,         -- ВсегоПоступило
    outgoing    REAL NOT NULL DEFAULT 0,         -- ВсегоСписано
    closing     REAL NOT NULL DEFAULT 0,         -- КонечныйОстаток
    imported_on TEXT,                            -- the day it was imported
    isdelete    INTEGER NOT NULL DEFAULT 0,
    row_version INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX statement_account ON statement (r_account, date_from);

-- The documents of the imported statements: the money that came in (the receipts, incoming =
-- 1) and the money that left the own account (incoming = 0), each once, identified by the own
-- account, kind, number, date, sum and the other side's account. Added in version 6.
CREATE TABLE statement_doc (
    id            INTEGER PRIMARY KEY AUTOINCREMENT,
    id_statement  INTEGER NOT NULL DEFAULT 0,    -- statement.id of the first import holding it
    incoming      INTEGER NOT NULL DEFAULT 0,    -- 1 = a receipt, 0 = money that left
    kind          TEXT DEFAULT '',               -- СекцияДокумент: "Платежное поручение", ...
    number        TEXT DEFAULT '',
    doc_date      TEXT,                          -- the document's date
    bank_date     TEXT,                          -- ДатаПоступило or ДатаСписано
    sum           REAL NOT NULL DEFAULT 0,
    own_account   TEXT DEFAULT '',               -- the own account, 20 digits
    other_name    TEXT DEFAULT '',               -- the other side: payer of a receipt, payee
    other_inn     TEXT DEFAULT '',               -- otherwise
    other_kpp     TEXT DEFAULT '',
    other_account TEXT DEFAULT '',
    other_bik     TEXT DEFAULT '',
    other_bank    TEXT DEFAULT '',
    purpose       TEXT DEFAULT '',
    id_org        INTEGER NOT NULL DEFAULT 0,    -- contractor.id of the other side, 0 = none
    id_payment    INTEGER NOT NULL DEFAULT 0,    -- payment.id it was matched to, 0 = none
    isdelete      INTEGER NOT NULL DEFAULT 0,
    row_version   INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX statement_doc_date ON statement_doc (doc_date);
CREATE INDEX statement_doc_statement ON statement_doc (id_statement);
