-- The demo parts as labels print them (drawing number, English name, pieces per pack); two
-- parts have no pack quantity, so they print one label per piece. Which supplier delivers
-- which part is in the parts data (bzk_cgj).
update bzk set th = 'T5-3501010', ywm = 'FRONT BRAKE ASSY', bzl = '4' where clh = '3501010-K08';
update bzk set th = 'T5-3502010', ywm = 'REAR BRAKE ASSY', bzl = '4' where clh = '3502010-K08';
update bzk set th = 'T3-3501110', ywm = 'FRONT BRAKE DISC', bzl = '10' where clh = '3501110-K00';
update bzk set th = 'T3-3501120', ywm = 'FRONT BRAKE PAD KIT', bzl = '20' where clh = '3501120-K00';
update bzk set th = 'T3-3502120', ywm = 'REAR BRAKE PAD KIT', bzl = '20' where clh = '3502120-K00';
update bzk set th = 'T7-3550010', ywm = 'ABS CONTROL UNIT', bzl = '' where clh = '3550010-K16';
update bzk set th = 'T5-3540010', ywm = 'BRAKE MASTER CYLINDER ASSY', bzl = '6' where clh = '3540010-K00';
update bzk set th = 'T5-3701010', ywm = 'GENERATOR ASSY', bzl = '2' where clh = '3701010-E01';
update bzk set th = 'T5-3708010', ywm = 'STARTER ASSY', bzl = '2' where clh = '3708010-E01';
update bzk set th = 'T7-4121010', ywm = 'FRONT COMBINATION LAMP LH', bzl = '1' where clh = '4121010-E02';
update bzk set th = 'T7-4121020', ywm = 'FRONT COMBINATION LAMP RH', bzl = '1' where clh = '4121020-E02';
update bzk set th = 'T3-4133010', ywm = 'REAR LAMP LH', bzl = '8' where clh = '4133010-E02';
update bzk set th = 'T3-3735010', ywm = 'VOLTAGE REGULATOR', bzl = '' where clh = '3735010-E00';
