-- The demo operators' passwords, scrambled with the default alphabet and each operator's code
-- (core/signin/passwordscramble.h); char() keeps every byte as one character. The change date
-- is the day the demo database is made, so the demo signs in without a forced change.
update czybjc set czymm = char(95, 100, 112, 99, 100, 123, 57, 60, 36, 39, 50), mmxgrq = strftime('%Y%m%d', 'now', 'localtime')
    where bjzzcdm = '100856' and czydm = '600001';
update czybjc set czymm = char(64, 112, 127, 118, 125, 121, 78, 38, 37, 54, 47), mmxgrq = strftime('%Y%m%d', 'now', 'localtime')
    where bjzzcdm = '100856' and czydm = '600002';
update czybjc set czymm = char(68, 100, 127, 121, 112, 123, 50, 39, 52, 43, 38), mmxgrq = strftime('%Y%m%d', 'now', 'localtime')
    where bjzzcdm = '100856' and czydm = '600003';
update czybjc set czymm = char(77, 121, 112, 126, 124, 124, 123, 46, 43, 32, 43, 51), mmxgrq = strftime('%Y%m%d', 'now', 'localtime')
    where bjzzcdm = '100856' and czydm = '600004';
update czybjc set czymm = char(95, 116, 127, 118, 117, 119, 39, 43, 32, 43, 51), mmxgrq = strftime('%Y%m%d', 'now', 'localtime')
    where bjzzcdm = '100931' and czydm = '600005';
update czybjc set czymm = char(84, 121, 116, 127, 105, 115, 89, 34, 41, 55, 34), mmxgrq = strftime('%Y%m%d', 'now', 'localtime')
    where bjzzcdm = '100931' and czydm = '600006';
