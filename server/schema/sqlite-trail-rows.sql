-- Builds the trail's row table again without autoincrement (kept by every row, it cost a
-- write of its own per recorded row); the rows keep their ids.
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
