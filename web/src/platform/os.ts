// Facts about the operating system. The core places most of them on the page before its
// scripts run (window.__QUORIN_OS__); the locale is asked for each time.
import { invoke, type QuorinOsInfo } from './bridge';

function info(): QuorinOsInfo {
  const values = window.__QUORIN_OS__;
  if (!values) throw new Error('the core has not placed the OS information');
  return values;
}

export function platform(): string {
  return info().platform;
}

export function version(): string {
  return info().version;
}

export function type(): string {
  return info().os_type;
}

export function arch(): string {
  return info().arch;
}

export function family(): string {
  return info().family;
}

export function exeExtension(): string {
  return info().exe_extension;
}

export function eol(): string {
  return info().eol;
}

// A BCP-47 tag such as "zh-CN", or null when the system names none.
export function locale(): Promise<string | null> {
  return invoke<string | null>('plugin:os|locale');
}
