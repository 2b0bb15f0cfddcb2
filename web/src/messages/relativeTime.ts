// A message's age as the message centre shows it: whole minutes below an hour, whole hours below
// a day, then whole days, with no larger unit.
const MINUTE_MS = 60_000;
const HOUR_MS = 3_600_000;
const DAY_MS = 86_400_000;

/**
 * "N分钟前", "N小时前" or "N天前". A time ahead of the clock (another machine's, or a clock set
 * back) counts as now; a time that is no date gives no age.
 */
export function formatRelativeTime(time: Date, now: number = Date.now()): string {
  const elapsed = now - time.getTime();
  if (Number.isNaN(elapsed)) return '';
  const age = Math.max(elapsed, 0);
  const minutes = Math.floor(age / MINUTE_MS);
  if (minutes < 60) return `${minutes}分钟前`;
  const hours = Math.floor(age / HOUR_MS);
  if (hours < 24) return `${hours}小时前`;
  return `${Math.floor(age / DAY_MS)}天前`;
}
