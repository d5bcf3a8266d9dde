-- The trail of the employees (who may log in and be named as operator): loaded after
-- sqlite-trail.sql, whose view vwTrailBatch it uses.
create trigger if not exists trail_tbZyda_insert after insert on tbZyda begin
    insert or ignore into tbAudit (f_time, f_operator, f_text, f_txn)
        select f_time, f_operator, '', f_txn from vwTrailBatch;
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values ((select f_id from tbAudit where f_txn = nelvo_txn()), 'INSERT', 'tbZyda',
                cast(new.f_zybm as text), null,
                json_object('f_zybm', cast(new.f_zybm as text), 'f_zymc', cast(new.f_zymc as text)));
end;
create trigger if not exists trail_tbZyda_update after update on tbZyda begin
    insert or ignore into tbAudit (f_time, f_operator, f_text, f_txn)
        select f_time, f_operator, '', f_txn from vwTrailBatch;
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values ((select f_id from tbAudit where f_txn = nelvo_txn()), 'UPDATE', 'tbZyda',
                cast(new.f_zybm as text),
                json_object('f_zybm', cast(old.f_zybm as text), 'f_zymc', cast(old.f_zymc as text)),
                json_object('f_zybm', cast(new.f_zybm as text), 'f_zymc', cast(new.f_zymc as text)));
end;
create trigger if not exists trail_tbZyda_delete after delete on tbZyda begin
    insert or ignore into tbAudit (f_time, f_operator, f_text, f_txn)
        select f_time, f_operator, '', f_txn from vwTrailBatch;
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values ((select f_id from tbAudit where f_txn = nelvo_txn()), 'DELETE', 'tbZyda',
                cast(old.f_zybm as text),
                json_object('f_zybm', cast(old.f_zybm as text), 'f_zymc', cast(old.f_zymc as text)), null);
end;
