-- The trail written by the database itself, and the rules of the stored rows (schema
-- version 3). The server registers on every connection the functions these triggers call
-- (SqliteBackend.h): a connection without them cannot change the recorded tables at all.
-- Each changed row costs one insert: the batch row of the transaction is made once, with
-- the times, the operator and the login, by its first changed row.
create unique index if not exists ux_tbAudit_txn on tbAudit (f_txn);

-- One row per changed row of a recorded table: the row before and after as JSON objects.
-- (No autoincrement: rows of the trail are never deleted, and it costs a write per row.)
create table if not exists tbAuditRow (
    f_id integer primary key,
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

drop view if exists vwTrailBatch;

drop trigger if exists trail_tbQyda_insert;
drop trigger if exists trail_tbQyda_update;
drop trigger if exists trail_tbQyda_delete;
drop trigger if exists rules_tbQyda_insert;
drop trigger if exists rules_tbQyda_update;
drop trigger if exists trail_tbCCQyda_insert;
drop trigger if exists trail_tbCCQyda_update;
drop trigger if exists trail_tbCCQyda_delete;
drop trigger if exists rules_tbCCQyda_insert;
drop trigger if exists rules_tbCCQyda_update;
drop trigger if exists trail_tbqydz_insert;
drop trigger if exists trail_tbqydz_update;
drop trigger if exists trail_tbqydz_delete;
drop trigger if exists rules_tbqydz_insert;
drop trigger if exists rules_tbqydz_update;
drop trigger if exists trail_tbKjqj_insert;
drop trigger if exists trail_tbKjqj_update;
drop trigger if exists trail_tbKjqj_delete;
drop trigger if exists rules_tbKjqj_insert;
drop trigger if exists rules_tbKjqj_update;

-- New and changed values keep the rules of RecordRules (old rows stay as they are): a
-- column of text holds text; codes without blanks or format characters, names and kinds
-- as the import checks them. A mapping's codes name rows that exist (its keys).
create trigger rules_tbQyda_insert before insert on tbQyda begin
    select nelvo_check('code', '区域编码', new.f_qybm),
           nelvo_check('name', '区域名称', new.f_qymc),
           nelvo_check('kind', '区域类型', new.f_qylx);
end;
create trigger rules_tbQyda_update before update on tbQyda begin
    select nelvo_check('code', '区域编码', new.f_qybm) where new.f_qybm is not old.f_qybm;
    select nelvo_check('name', '区域名称', new.f_qymc) where new.f_qymc is not old.f_qymc;
    select nelvo_check('kind', '区域类型', new.f_qylx) where new.f_qylx is not old.f_qylx;
end;
create trigger rules_tbCCQyda_insert before insert on tbCCQyda begin
    select nelvo_check('code', '存储区域编码', new.f_ccqybm),
           nelvo_check('name', '存储区域名称', new.f_ccqymc);
end;
create trigger rules_tbCCQyda_update before update on tbCCQyda begin
    select nelvo_check('code', '存储区域编码', new.f_ccqybm) where new.f_ccqybm is not old.f_ccqybm;
    select nelvo_check('name', '存储区域名称', new.f_ccqymc) where new.f_ccqymc is not old.f_ccqymc;
end;
create trigger rules_tbqydz_insert before insert on tbqydz begin
    select nelvo_check('kind', '区域类型', new.f_qylx),
           nelvo_check('text', '区域编码', new.f_qybm),
           nelvo_check('text', '存储区域编码', new.f_ccqybm);
end;
create trigger rules_tbqydz_update before update on tbqydz begin
    select nelvo_check('kind', '区域类型', new.f_qylx) where new.f_qylx is not old.f_qylx;
    select nelvo_check('text', '区域编码', new.f_qybm) where new.f_qybm is not old.f_qybm;
    select nelvo_check('text', '存储区域编码', new.f_ccqybm) where new.f_ccqybm is not old.f_ccqybm;
end;
create trigger rules_tbKjqj_insert before insert on tbKjqj begin
    select nelvo_check('text', '会计期间', new.f_dqny);
end;
create trigger rules_tbKjqj_update before update on tbKjqj begin
    select nelvo_check('text', '会计期间', new.f_dqny) where new.f_dqny is not old.f_dqny;
end;

-- A changed row is one insert: nelvo_batch() is the open transaction's batch (made by its
-- first row) and nelvo_row(table, columns...) the row as a JSON object of text values.
-- Small triggers cost little to prepare with every statement of a batch.
create trigger trail_tbQyda_insert after insert on tbQyda begin
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values (nelvo_batch(), 'INSERT', 'tbQyda', cast(new.f_qybm as text),
                null,
                nelvo_row('tbQyda', new.f_qybm, new.f_qymc, new.f_qylx));
end;
create trigger trail_tbQyda_update after update on tbQyda begin
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values (nelvo_batch(), 'UPDATE', 'tbQyda', cast(new.f_qybm as text),
                nelvo_row('tbQyda', old.f_qybm, old.f_qymc, old.f_qylx),
                nelvo_row('tbQyda', new.f_qybm, new.f_qymc, new.f_qylx));
end;
create trigger trail_tbQyda_delete after delete on tbQyda begin
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values (nelvo_batch(), 'DELETE', 'tbQyda', cast(old.f_qybm as text),
                nelvo_row('tbQyda', old.f_qybm, old.f_qymc, old.f_qylx),
                null);
end;
create trigger trail_tbCCQyda_insert after insert on tbCCQyda begin
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values (nelvo_batch(), 'INSERT', 'tbCCQyda', cast(new.f_ccqybm as text),
                null,
                nelvo_row('tbCCQyda', new.f_ccqybm, new.f_ccqymc));
end;
create trigger trail_tbCCQyda_update after update on tbCCQyda begin
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values (nelvo_batch(), 'UPDATE', 'tbCCQyda', cast(new.f_ccqybm as text),
                nelvo_row('tbCCQyda', old.f_ccqybm, old.f_ccqymc),
                nelvo_row('tbCCQyda', new.f_ccqybm, new.f_ccqymc));
end;
create trigger trail_tbCCQyda_delete after delete on tbCCQyda begin
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values (nelvo_batch(), 'DELETE', 'tbCCQyda', cast(old.f_ccqybm as text),
                nelvo_row('tbCCQyda', old.f_ccqybm, old.f_ccqymc),
                null);
end;
create trigger trail_tbqydz_insert after insert on tbqydz begin
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values (nelvo_batch(), 'INSERT', 'tbqydz', cast(new.f_qylx as text) || '/' || cast(new.f_ccqybm as text),
                null,
                nelvo_row('tbqydz', new.f_qylx, new.f_qybm, new.f_ccqybm));
end;
create trigger trail_tbqydz_update after update on tbqydz begin
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values (nelvo_batch(), 'UPDATE', 'tbqydz', cast(new.f_qylx as text) || '/' || cast(new.f_ccqybm as text),
                nelvo_row('tbqydz', old.f_qylx, old.f_qybm, old.f_ccqybm),
                nelvo_row('tbqydz', new.f_qylx, new.f_qybm, new.f_ccqybm));
end;
create trigger trail_tbqydz_delete after delete on tbqydz begin
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values (nelvo_batch(), 'DELETE', 'tbqydz', cast(old.f_qylx as text) || '/' || cast(old.f_ccqybm as text),
                nelvo_row('tbqydz', old.f_qylx, old.f_qybm, old.f_ccqybm),
                null);
end;
create trigger trail_tbKjqj_insert after insert on tbKjqj begin
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values (nelvo_batch(), 'INSERT', 'tbKjqj', cast(new.f_dqny as text),
                null,
                nelvo_row('tbKjqj', new.f_dqny));
end;
create trigger trail_tbKjqj_update after update on tbKjqj begin
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values (nelvo_batch(), 'UPDATE', 'tbKjqj', cast(new.f_dqny as text),
                nelvo_row('tbKjqj', old.f_dqny),
                nelvo_row('tbKjqj', new.f_dqny));
end;
create trigger trail_tbKjqj_delete after delete on tbKjqj begin
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values (nelvo_batch(), 'DELETE', 'tbKjqj', cast(old.f_dqny as text),
                nelvo_row('tbKjqj', old.f_dqny),
                null);
end;

delete from tbSchema;
insert into tbSchema (f_version) values (3);
