-- The SQLite schema of version 2 (row trail with per-row batch lookup), as written then.
-- Tables of the data server on SQLite. Names are unquoted, so they resolve ignoring case.
-- The length checks refuse what PostgreSQL's varchar would refuse, so both behave alike.
create table if not exists tbQyda (
    f_qybm varchar(20) not null primary key check (length(f_qybm) <= 20),
    f_qymc varchar(60) check (length(f_qymc) <= 60),
    f_qylx varchar(10) check (length(f_qylx) <= 10)
);
create table if not exists tbCCQyda (
    f_ccqybm varchar(20) not null primary key check (length(f_ccqybm) <= 20),
    f_ccqymc varchar(60) check (length(f_ccqymc) <= 60)
);
-- One storage area is mapped at most once per kind, even when two clerks race; a mapping
-- names an existing area of its own kind and an existing storage area.
create unique index if not exists ux_tbQyda_code_kind on tbQyda (f_qybm, f_qylx);
create table if not exists tbqydz (
    f_qylx varchar(10) not null check (length(f_qylx) <= 10),
    f_qybm varchar(20) not null check (length(f_qybm) <= 20),
    f_ccqybm varchar(20) not null check (length(f_ccqybm) <= 20)
        references tbCCQyda (f_ccqybm) on delete restrict,
    unique (f_qylx, f_ccqybm),
    foreign key (f_qybm, f_qylx) references tbQyda (f_qybm, f_qylx) on delete restrict
);
-- System parameters; f_id keeps the order of insertion.
create table if not exists tbXtcs (
    f_id integer primary key autoincrement,
    f_Csmc varchar(40) not null check (length(f_Csmc) <= 40),
    f_csz varchar(200) check (length(f_csz) <= 200)
);
create table if not exists tbZyda (
    f_zybm varchar(20) not null primary key check (length(f_zybm) <= 20),
    f_zymc varchar(40) check (length(f_zymc) <= 40)
);
-- The open accounting period (year-month), one row.
create table if not exists tbKjqj (
    f_dqny char(6) not null check (length(f_dqny) <= 6)
);
-- The batches of the trail: one row per transaction that changed a recorded table (or ran
-- a client batch), with the database's time, the session's operator and the batch text.
-- f_txn tells the transaction that wrote the row; rows written before the row trail
-- existed have none (and only their text).
create table if not exists tbAudit (
    f_id integer primary key autoincrement,
    f_time varchar(19) not null,
    f_operator text not null,
    f_text text not null,
    f_txn text,
    f_login text
);
create index if not exists ix_tbAudit_time on tbAudit (f_time);
-- The trail written by the database itself (schema version 2). The server registers
-- nelvo_operator() (the session's operator) and nelvo_txn() (a token unique to the open
-- transaction) on every connection; a connection without them cannot change the
-- recorded tables at all.
create unique index if not exists ux_tbAudit_txn on tbAudit (f_txn);

-- One row per changed row of a recorded table: the row before and after as JSON objects.
create table if not exists tbAuditRow (
    f_id integer primary key autoincrement,
    f_batch integer not null references tbAudit (f_id),
    f_operation varchar(6) not null,
    f_table varchar(20) not null,
    f_key text not null,
    f_before text,
    f_after text
);
create index if not exists ix_tbAuditRow_batch on tbAuditRow (f_batch);

create table if not exists tbSchema (
    f_version integer not null
);

-- Values enter the JSON as text (a byte block a column may hold has no JSON form).
-- The batch row of the open transaction, made by its first recorded change.
create view if not exists vwTrailBatch as
select strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime') as f_time,
       nelvo_operator() as f_operator, nelvo_txn() as f_txn;

create trigger if not exists trail_tbQyda_insert after insert on tbQyda begin
    insert or ignore into tbAudit (f_time, f_operator, f_text, f_txn)
        select f_time, f_operator, '', f_txn from vwTrailBatch;
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values ((select f_id from tbAudit where f_txn = nelvo_txn()), 'INSERT', 'tbQyda',
                cast(new.f_qybm as text), null,
                json_object('f_qybm', cast(new.f_qybm as text), 'f_qymc', cast(new.f_qymc as text), 'f_qylx', cast(new.f_qylx as text)));
end;
create trigger if not exists trail_tbQyda_update after update on tbQyda begin
    insert or ignore into tbAudit (f_time, f_operator, f_text, f_txn)
        select f_time, f_operator, '', f_txn from vwTrailBatch;
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values ((select f_id from tbAudit where f_txn = nelvo_txn()), 'UPDATE', 'tbQyda',
                cast(new.f_qybm as text),
                json_object('f_qybm', cast(old.f_qybm as text), 'f_qymc', cast(old.f_qymc as text), 'f_qylx', cast(old.f_qylx as text)),
                json_object('f_qybm', cast(new.f_qybm as text), 'f_qymc', cast(new.f_qymc as text), 'f_qylx', cast(new.f_qylx as text)));
end;
create trigger if not exists trail_tbQyda_delete after delete on tbQyda begin
    insert or ignore into tbAudit (f_time, f_operator, f_text, f_txn)
        select f_time, f_operator, '', f_txn from vwTrailBatch;
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values ((select f_id from tbAudit where f_txn = nelvo_txn()), 'DELETE', 'tbQyda',
                cast(old.f_qybm as text),
                json_object('f_qybm', cast(old.f_qybm as text), 'f_qymc', cast(old.f_qymc as text), 'f_qylx', cast(old.f_qylx as text)),
                null);
end;

create trigger if not exists trail_tbCCQyda_insert after insert on tbCCQyda begin
    insert or ignore into tbAudit (f_time, f_operator, f_text, f_txn)
        select f_time, f_operator, '', f_txn from vwTrailBatch;
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values ((select f_id from tbAudit where f_txn = nelvo_txn()), 'INSERT', 'tbCCQyda',
                cast(new.f_ccqybm as text), null,
                json_object('f_ccqybm', cast(new.f_ccqybm as text), 'f_ccqymc', cast(new.f_ccqymc as text)));
end;
create trigger if not exists trail_tbCCQyda_update after update on tbCCQyda begin
    insert or ignore into tbAudit (f_time, f_operator, f_text, f_txn)
        select f_time, f_operator, '', f_txn from vwTrailBatch;
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values ((select f_id from tbAudit where f_txn = nelvo_txn()), 'UPDATE', 'tbCCQyda',
                cast(new.f_ccqybm as text),
                json_object('f_ccqybm', cast(old.f_ccqybm as text), 'f_ccqymc', cast(old.f_ccqymc as text)),
                json_object('f_ccqybm', cast(new.f_ccqybm as text), 'f_ccqymc', cast(new.f_ccqymc as text)));
end;
create trigger if not exists trail_tbCCQyda_delete after delete on tbCCQyda begin
    insert or ignore into tbAudit (f_time, f_operator, f_text, f_txn)
        select f_time, f_operator, '', f_txn from vwTrailBatch;
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values ((select f_id from tbAudit where f_txn = nelvo_txn()), 'DELETE', 'tbCCQyda',
                cast(old.f_ccqybm as text),
                json_object('f_ccqybm', cast(old.f_ccqybm as text), 'f_ccqymc', cast(old.f_ccqymc as text)), null);
end;

create trigger if not exists trail_tbqydz_insert after insert on tbqydz begin
    insert or ignore into tbAudit (f_time, f_operator, f_text, f_txn)
        select f_time, f_operator, '', f_txn from vwTrailBatch;
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values ((select f_id from tbAudit where f_txn = nelvo_txn()), 'INSERT', 'tbqydz',
                cast(new.f_qylx as text) || '/' || cast(new.f_ccqybm as text), null,
                json_object('f_qylx', cast(new.f_qylx as text), 'f_qybm', cast(new.f_qybm as text),
                            'f_ccqybm', cast(new.f_ccqybm as text)));
end;
create trigger if not exists trail_tbqydz_update after update on tbqydz begin
    insert or ignore into tbAudit (f_time, f_operator, f_text, f_txn)
        select f_time, f_operator, '', f_txn from vwTrailBatch;
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values ((select f_id from tbAudit where f_txn = nelvo_txn()), 'UPDATE', 'tbqydz',
                cast(new.f_qylx as text) || '/' || cast(new.f_ccqybm as text),
                json_object('f_qylx', cast(old.f_qylx as text), 'f_qybm', cast(old.f_qybm as text),
                            'f_ccqybm', cast(old.f_ccqybm as text)),
                json_object('f_qylx', cast(new.f_qylx as text), 'f_qybm', cast(new.f_qybm as text),
                            'f_ccqybm', cast(new.f_ccqybm as text)));
end;
create trigger if not exists trail_tbqydz_delete after delete on tbqydz begin
    insert or ignore into tbAudit (f_time, f_operator, f_text, f_txn)
        select f_time, f_operator, '', f_txn from vwTrailBatch;
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values ((select f_id from tbAudit where f_txn = nelvo_txn()), 'DELETE', 'tbqydz',
                cast(old.f_qylx as text) || '/' || cast(old.f_ccqybm as text),
                json_object('f_qylx', cast(old.f_qylx as text), 'f_qybm', cast(old.f_qybm as text),
                            'f_ccqybm', cast(old.f_ccqybm as text)),
                null);
end;

create trigger if not exists trail_tbKjqj_insert after insert on tbKjqj begin
    insert or ignore into tbAudit (f_time, f_operator, f_text, f_txn)
        select f_time, f_operator, '', f_txn from vwTrailBatch;
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values ((select f_id from tbAudit where f_txn = nelvo_txn()), 'INSERT', 'tbKjqj',
                cast(new.f_dqny as text), null, json_object('f_dqny', cast(new.f_dqny as text)));
end;
create trigger if not exists trail_tbKjqj_update after update on tbKjqj begin
    insert or ignore into tbAudit (f_time, f_operator, f_text, f_txn)
        select f_time, f_operator, '', f_txn from vwTrailBatch;
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values ((select f_id from tbAudit where f_txn = nelvo_txn()), 'UPDATE', 'tbKjqj',
                cast(new.f_dqny as text), json_object('f_dqny', cast(old.f_dqny as text)), json_object('f_dqny', cast(new.f_dqny as text)));
end;
create trigger if not exists trail_tbKjqj_delete after delete on tbKjqj begin
    insert or ignore into tbAudit (f_time, f_operator, f_text, f_txn)
        select f_time, f_operator, '', f_txn from vwTrailBatch;
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values ((select f_id from tbAudit where f_txn = nelvo_txn()), 'DELETE', 'tbKjqj',
                cast(old.f_dqny as text), json_object('f_dqny', cast(old.f_dqny as text)), null);
end;

delete from tbSchema;
insert into tbSchema (f_version) values (2);
