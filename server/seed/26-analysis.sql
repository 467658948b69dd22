-- The mileage bands every supplier starts with, those of the first demo supplier, and the
-- month bands.
insert into xslc_ptc (bjzzcdm, bh, xslc) values
    ('000000', 1, 5000),
    ('000000', 2, 10000),
    ('000000', 3, 20000),
    ('000000', 4, 30000),
    ('000000', 5, 50000),
    ('000000', 6, 80000),
    ('000000', 7, 100000),
    ('100856', 1, 3000),
    ('100856', 2, 10000),
    ('100856', 3, 30000),
    ('100856', 4, 60000),
    ('100856', 5, 100000);

insert into yfs (yfs) values
    (1), (2), (3), (4), (5), (6), (7), (8), (9), (10), (11), (12), (15), (18), (24), (30), (36);
