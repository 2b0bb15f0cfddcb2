import styled from 'styled-components';

/* A paragraph of its own, which bounds the work of laying out one; an inline block as wide as
   the text, so that the text reads and copies as it is, without a line break between blocks. */
export const DirectionBlock = styled.span`
  display: inline-block;
  width: 100%;
`;
