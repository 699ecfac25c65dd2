-- UPG_103: units of measure for the articles, and the price list view that uses them.
-- The demo instance runs it from the script window: load it with "Put into Table", then "Execute All".
alter table kalm.artikli add (enota varchar2(10))
/
update kalm.artikli set enota = 'kos' where enota is null
/
-- The old index may be missing on some sites; a failed drop of an index never stops a run.
drop index kalm.artikli_naziv_i
/
create index kalm.artikli_naziv_i on kalm.artikli (upper(naziv))
/
create or replace view kalm.v_cenik as
  select sifra, naziv, cena, enota from kalm.artikli
/
insert into kalm.sifranti (vrsta, koda, opis) values ('ENOTA', 'KOS', 'kos')
/
