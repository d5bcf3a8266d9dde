-- The trail of the employees (who may log in and be named as operator): loaded after
-- postgresql-trail.sql, whose row trigger function it uses.
create or replace trigger trail_tbzyda after insert or update or delete on tbZyda
    for each row execute function nelvo_trail_row('tbZyda', 'f_zybm');
