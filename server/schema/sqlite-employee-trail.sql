-- The trail of the employees (who may log in and be named as operator): loaded after
-- sqlite-trail.sql, in its shape (one insert per changed row, the batch made by nelvo_batch()).
drop trigger if exists trail_tbZyda_insert;
drop trigger if exists trail_tbZyda_update;
drop trigger if exists trail_tbZyda_delete;
create trigger trail_tbZyda_insert after insert on tbZyda begin
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values (nelvo_batch(), 'INSERT', 'tbZyda', cast(new.f_zybm as text), null,
                json_object('f_zybm', cast(new.f_zybm as text), 'f_zymc', cast(new.f_zymc as text)));
end;
create trigger trail_tbZyda_update after update on tbZyda begin
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values (nelvo_batch(), 'UPDATE', 'tbZyda', cast(new.f_zybm as text),
                json_object('f_zybm', cast(old.f_zybm as text), 'f_zymc', cast(old.f_zymc as text)),
                json_object('f_zybm', cast(new.f_zybm as text), 'f_zymc', cast(new.f_zymc as text)));
end;
create trigger trail_tbZyda_delete after delete on tbZyda begin
    insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after)
        values (nelvo_batch(), 'DELETE', 'tbZyda', cast(old.f_zybm as text),
                json_object('f_zybm', cast(old.f_zybm as text), 'f_zymc', cast(old.f_zymc as text)),
                null);
end;
