// The peers' side of the side-by-side run: the typical statement built and written by Knex
// (client mssql, toString) and by Kysely (its SQL Server dialect, compile), in one process.
// Prints one JSON line: nanoseconds per statement for each, and the text each wrote.
import knexFactory from 'knex';
import {
  DummyDriver,
  Kysely,
  MssqlAdapter,
  MssqlIntrospector,
  MssqlQueryCompiler,
} from 'kysely';

const knex = knexFactory({ client: 'mssql' });
const kysely = new Kysely({
  dialect: {
    createAdapter: () => new MssqlAdapter(),
    createDriver: () => new DummyDriver(),
    createIntrospector: (db) => new MssqlIntrospector(db),
    createQueryCompiler: () => new MssqlQueryCompiler(),
  },
});

function knexTypical() {
  return knex
    .select('o.Id', 'c.Name')
    .from('Orders as o')
    .leftJoin('Customers as c', 'o.CustomerId', 'c.Id')
    .where('c.Country', 'NL')
    .whereIn('o.Status', ['open', 'held'])
    .toString();
}

function kyselyTypical() {
  return kysely
    .selectFrom('Orders as o')
    .leftJoin('Customers as c', 'o.CustomerId', 'c.Id')
    .select(['o.Id', 'c.Name'])
    .where('c.Country', '=', 'NL')
    .where('o.Status', 'in', ['open', 'held'])
    .compile().sql;
}

// Processor time per call (the machine is shared: waiting for a processor is not the
// library's cost), best of several rounds, each long enough to be measured, after a warm-up.
function cpuNanoseconds() {
  const { user, system } = process.cpuUsage();
  return (user + system) * 1000;
}

function nanosecondsPerCall(build, minimumMs, rounds) {
  let sink = 0;
  for (let i = 0; i < 20000; ++i) sink += build().length;
  let best = Infinity;
  for (let round = 0; round < rounds; ++round) {
    let calls = 0;
    const start = cpuNanoseconds();
    let elapsed = 0;
    do {
      for (let i = 0; i < 1000; ++i) sink += build().length;
      calls += 1000;
      elapsed = cpuNanoseconds() - start;
    } while (elapsed < minimumMs * 1e6);
    best = Math.min(best, elapsed / calls);
  }
  if (sink === 0) throw new Error('nothing was built');
  return best;
}

// How long each round lasts at the least, and how many rounds (the best stands): one round
// when scripts/bench.sh takes turns with the core round by round.
const minimumMs = Number(process.argv[2] ?? 200);
const rounds = Number(process.argv[3] ?? 5);
console.log(
  JSON.stringify({
    node: process.version,
    knex: { ns: nanosecondsPerCall(knexTypical, minimumMs, rounds), sql: knexTypical() },
    kysely: { ns: nanosecondsPerCall(kyselyTypical, minimumMs, rounds), sql: kyselyTypical() },
  }),
);
