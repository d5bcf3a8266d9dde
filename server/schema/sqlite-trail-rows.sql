-- Builds the trail's row table again without autoincrement (kept by every row, it cost a
-- write of its own per recorded row); the rows keep their ids. The triggers that write it
-- go first (the trail's script makes them again).
drop trigger if exists trail_tbQyda_insert;
drop trigger if exists trail_tbQyda_update;
drop trigger if exists trail_tbQyda_delete;
drop trigger if exists trail_tbCCQyda_insert;
drop trigger if exists trail_tbCCQyda_update;
drop trigger if exists trail_tbCCQyda_delete;
drop trigger if exists trail_tbqydz_insert;
drop trigger if exists trail_tbqydz_update;
drop trigger if exists trail_tbqydz_delete;
drop trigger if exists trail_tbKjqj_insert;
drop trigger if exists trail_tbKjqj_update;
drop trigger if exists trail_tbKjqj_delete;
create table tbAuditRow_plain (
    f_id integer primary key,
    f_batch integer not null references tbAudit (f_id),
    f_operation varchar(6) not null,
    f_table varchar(20) not null,
    f_key text not null,
    f_before text,
    f_after text
);
insert into tbAuditRow_plain select f_id, f_batch, f_operation, f_table, f_key, f_before, f_after
    from tbAuditRow order by f_id;
drop table tbAuditRow;
alter table tbAuditRow_plain rename to tbAuditRow;
