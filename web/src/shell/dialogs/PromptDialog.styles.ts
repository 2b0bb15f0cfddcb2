import styled, { css } from 'styled-components';

const dark = (theme: string) => theme === 'dark';

const field = css<{ $theme: string }>`
  width: 100%;
  padding: 12px;
  border-radius: 6px;
  font-size: 14px;
  font-family: inherit;
  border: 1px solid ${({ $theme }) => (dark($theme) ? '#606060' : '#dee2e6')};
  background: ${({ $theme }) => (dark($theme) ? '#404040' : '#ffffff')};
  color: ${({ $theme }) => (dark($theme) ? '#ffffff' : '#000000')};
  transition: border-color 0.2s ease;

  &::placeholder {
    color: ${({ $theme }) => (dark($theme) ? '#888888' : '#999999')};
  }

  &:focus {
    outline: none;
    border-color: #007aff;
    box-shadow: 0 0 0 2px rgba(0, 122, 255, 0.2);
  }
`;

export const PromptInput = styled.input<{ $theme: string }>`
  ${field}
`;

export const PromptTextArea = styled.textarea<{ $theme: string }>`
  ${field}
  min-height: 80px;
  resize: vertical;
`;

export const FieldBox = styled.div`
  margin-bottom: 24px;
`;

export const FieldError = styled.div`
  color: #dc3545;
  font-size: 12px;
  margin-top: 4px;
`;
