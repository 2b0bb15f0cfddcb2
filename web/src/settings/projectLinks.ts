// Where the version section's two buttons lead: the project's source repository and its website.
export const PROJECT_REPOSITORY_URL = 'https://github.com/quorin-app/quorin';
export const PROJECT_WEBSITE_URL = 'https://quorin.app/';

/** The version the version section names; the page's own, not read from the core. */
export const PAGE_VERSION = 'v0.1.9';
